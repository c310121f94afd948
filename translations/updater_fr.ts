<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>Diagnosis</name>
    <message>
        <source>No serial ports are present.</source>
        <translation>Aucun port série n&apos;est présent.</translation>
    </message>
    <message>
        <source>- A data cable: a charge-only cable powers the device but gives it no serial port.</source>
        <translation>- Un câble de données&#xa0;: un câble de charge seule alimente l&apos;appareil, mais ne lui donne pas de port série.</translation>
    </message>
    <message>
        <source>- On Linux, the right to use the port: the korvane-updater package&apos;s udev rule gives it to the user at the seat (plug the device in again after installing), or join the dialout group and log in again.</source>
        <translation>- Sous Linux, le droit d&apos;utiliser le port&#xa0;: la règle udev du paquet korvane-updater le donne à l&apos;utilisateur connecté au poste (rebranchez l&apos;appareil après l&apos;installation), ou rejoignez le groupe dialout et reconnectez-vous.</translation>
    </message>
    <message>
        <source>- In Device Manager, the device under &quot;Ports (COM &amp; LPT)&quot;: with a warning sign, or listed as an unknown device, its driver is missing.</source>
        <translation>- Dans le Gestionnaire de périphériques, l&apos;appareil sous «&#xa0;Ports (COM et LPT)&#xa0;»&#xa0;: s&apos;il porte un signe d&apos;avertissement ou apparaît comme périphérique inconnu, son pilote manque.</translation>
    </message>
    <message>
        <source>This user may not open the port: the korvane-updater package&apos;s udev rule gives it to the user at the seat (plug the device in again after installing), or join the dialout group and log in again.</source>
        <translation>Cet utilisateur n&apos;a pas le droit d&apos;ouvrir le port&#xa0;: la règle udev du paquet korvane-updater le donne à l&apos;utilisateur connecté au poste (rebranchez l&apos;appareil après l&apos;installation), ou rejoignez le groupe dialout et reconnectez-vous.</translation>
    </message>
    <message>
        <source>Another program holds the port: ModemManager probes a new port for a few seconds (the korvane-updater package&apos;s udev rule keeps it away), or a serial monitor has it open. Close it, or wait a moment, and try again.</source>
        <translation>Un autre programme occupe le port&#xa0;: ModemManager sonde un nouveau port pendant quelques secondes (la règle udev du paquet korvane-updater l&apos;en écarte), ou un moniteur série l&apos;a ouvert. Fermez-le, ou patientez un instant, puis réessayez.</translation>
    </message>
    <message>
        <source>Another program holds the port, such as a serial monitor or another firmware tool: close it and try again.</source>
        <translation>Un autre programme occupe le port, par exemple un moniteur série ou un autre outil de micrologiciel&#xa0;: fermez-le et réessayez.</translation>
    </message>
    <message>
        <source>The device did not answer as its bootloader does: its firmware may be broken, for instance by an update that was interrupted. &quot;Recover&quot; can still reach it: press it, then the reset button on the device.</source>
        <translation>L&apos;appareil n&apos;a pas répondu comme son bootloader&#xa0;: son micrologiciel est peut-être endommagé, par exemple par une mise à jour interrompue. «&#xa0;Récupérer&#xa0;» peut encore l&apos;atteindre&#xa0;: cliquez dessus, puis appuyez sur le bouton de réinitialisation de l&apos;appareil.</translation>
    </message>
    <message>
        <source>Press the reset button on the device once, or on some boards twice quickly, while it is connected with a data cable (a charge-only cable gives it no serial port). Its bootloader then waits about 8 seconds for the update. Try again with &quot;Update Firmware&quot;.</source>
        <translation>Appuyez une fois sur le bouton de réinitialisation de l&apos;appareil, ou deux fois rapidement sur certaines cartes, pendant qu&apos;il est branché avec un câble de données (un câble de charge seule ne lui donne pas de port série). Son bootloader attend alors environ 8 secondes la mise à jour. Réessayez avec «&#xa0;Mettre à jour le micrologiciel&#xa0;».</translation>
    </message>
    <message>
        <source>(no description)</source>
        <translation>(sans description)</translation>
    </message>
    <message>
        <source>What to check:</source>
        <translation>À vérifier&#xa0;:</translation>
    </message>
    <message>
        <source>Serial ports present:</source>
        <translation>Ports série présents&#xa0;:</translation>
    </message>
    <message>
        <source>No serial port was present during the wait.</source>
        <translation>Aucun port série n&apos;était présent pendant l&apos;attente.</translation>
    </message>
    <message>
        <source>Serial ports seen during the wait:</source>
        <translation>Ports série vus pendant l&apos;attente&#xa0;:</translation>
    </message>
</context>
<context>
    <name>Download</name>
    <message>
        <source>Firmware &quot;%1&quot; has no download address</source>
        <translation>Le micrologiciel «&#xa0;%1&#xa0;» n&apos;a pas d&apos;adresse de téléchargement</translation>
    </message>
    <message>
        <source>The download address of &quot;%1&quot; is not a valid URL: %2</source>
        <translation>L&apos;adresse de téléchargement de «&#xa0;%1&#xa0;» n&apos;est pas une URL valide&#xa0;: %2</translation>
    </message>
    <message>
        <source>The SHA-256 digest of &quot;%1&quot; is not text</source>
        <translation>L&apos;empreinte SHA-256 de «&#xa0;%1&#xa0;» n&apos;est pas du texte</translation>
    </message>
    <message>
        <source>Could not create the firmware file %1: %2</source>
        <translation>Impossible de créer le fichier du micrologiciel %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Downloading %L1%</source>
        <translation>Téléchargement&#xa0;: %L1&#xa0;%</translation>
    </message>
    <message>
        <source>The server sent an invalid content-length: &quot;%1&quot;</source>
        <translation>Le serveur a envoyé un content-length non valide&#xa0;: «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Could not read the firmware file %1: %2</source>
        <translation>Impossible de lire le fichier du micrologiciel %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>No firmware is selected</source>
        <translation>Aucun micrologiciel n&apos;est sélectionné</translation>
    </message>
    <message>
        <source>Firmware &quot;%1&quot; is not in the catalogue</source>
        <translation>Le micrologiciel «&#xa0;%1&#xa0;» n&apos;est pas dans le catalogue</translation>
    </message>
    <message>
        <source>Verifying firmware...</source>
        <translation>Vérification du micrologiciel…</translation>
    </message>
    <message>
        <source>Firmware verification failed</source>
        <translation>La vérification du micrologiciel a échoué</translation>
    </message>
    <message>
        <source>Downloading firmware...</source>
        <translation>Téléchargement du micrologiciel…</translation>
    </message>
    <message>
        <source>There is no folder for the firmware file: the program&apos;s own folder may not be written to, and the system names no cache folder for this user.</source>
        <translation>Aucun dossier pour le fichier du micrologiciel&#xa0;: le dossier du programme n&apos;est pas accessible en écriture, et le système n&apos;indique aucun dossier de cache pour cet utilisateur.</translation>
    </message>
    <message>
        <source>The download address of &quot;%1&quot; is plain http, which does not protect the file on its way, and the catalogue gives no SHA-256 digest to check it against: it is not downloaded</source>
        <translation>L&apos;adresse de téléchargement de «&#xa0;%1&#xa0;» est en http simple, qui ne protège pas le fichier en chemin, et le catalogue ne donne aucune empreinte SHA-256 pour le vérifier&#xa0;: il n&apos;est pas téléchargé</translation>
    </message>
    <message>
        <source>The download of &quot;%1&quot; is redirected from https to plain http (%2), which does not protect the file on its way, and the catalogue gives no SHA-256 digest to check it against: it is not downloaded</source>
        <translation>Le téléchargement de «&#xa0;%1&#xa0;» est redirigé de https vers du http simple (%2), qui ne protège pas le fichier en chemin, et le catalogue ne donne aucune empreinte SHA-256 pour le vérifier&#xa0;: il n&apos;est pas téléchargé</translation>
    </message>
    <message>
        <source>The server answered %1</source>
        <translation>Le serveur a répondu %1</translation>
    </message>
    <message>
        <source>Could not write the firmware file %1: %2. The firmware needs %3 of free space there.</source>
        <translation>Impossible d&apos;écrire le fichier du micrologiciel %1&#xa0;: %2. Le micrologiciel a besoin de %3 d&apos;espace libre à cet endroit.</translation>
    </message>
    <message>
        <source>Could not write the firmware file %1: %2, after %3 of the firmware. The server did not give its size.</source>
        <translation>Impossible d&apos;écrire le fichier du micrologiciel %1&#xa0;: %2, après %3 du micrologiciel. Le serveur n&apos;a pas indiqué sa taille.</translation>
    </message>
</context>
<context>
    <name>Flash</name>
    <message>
        <source>The programmer stopped responding and was ended.</source>
        <translation>L&apos;outil de programmation ne répondait plus et a été arrêté.</translation>
    </message>
    <message>
        <source>The programmer ended abnormally.</source>
        <translation>L&apos;outil de programmation s&apos;est arrêté de façon anormale.</translation>
    </message>
    <message>
        <source>The programmer failed with exit status %1.</source>
        <translation>L&apos;outil de programmation a échoué avec le code de sortie %1.</translation>
    </message>
    <message>
        <source>An antivirus program may have quarantined it: restore it, or unpack the updater again.</source>
        <translation>Un antivirus l&apos;a peut-être mis en quarantaine&#xa0;: restaurez-le, ou décompressez à nouveau l&apos;outil de mise à jour.</translation>
    </message>
    <message>
        <source>The programmer tool is missing: %1</source>
        <translation>L&apos;outil de programmation est introuvable&#xa0;: %1</translation>
    </message>
    <message>
        <source>The programmer tool cannot be run: %1</source>
        <translation>L&apos;outil de programmation ne peut pas être exécuté&#xa0;: %1</translation>
    </message>
    <message>
        <source>The programmer&apos;s configuration file is missing: %1</source>
        <translation>Le fichier de configuration de l&apos;outil de programmation est introuvable&#xa0;: %1</translation>
    </message>
    <message>
        <source>The programmer&apos;s configuration file cannot be read: %1</source>
        <translation>Le fichier de configuration de l&apos;outil de programmation ne peut pas être lu&#xa0;: %1</translation>
    </message>
    <message>
        <source>Flashing firmware...</source>
        <translation>Écriture du micrologiciel…</translation>
    </message>
</context>
<context>
    <name>HttpClient</name>
    <message>
        <source>Could not set up the request: %1</source>
        <translation>Impossible de préparer la requête&#xa0;: %1</translation>
    </message>
    <message>
        <source>The proxy server asks for a user name and password (HTTP %1). Give them in the https_proxy setting (http://user:password@proxy:port), or ask the network&apos;s administrator to let this program through.</source>
        <translation>Le serveur proxy demande un nom d&apos;utilisateur et un mot de passe (HTTP %1). Indiquez-les dans le réglage https_proxy (http://utilisateur:motdepasse@proxy:port), ou demandez à l&apos;administrateur du réseau de laisser passer ce programme.</translation>
    </message>
    <message>
        <source>The proxy server refused the connection (HTTP %1).</source>
        <translation>Le serveur proxy a refusé la connexion (HTTP %1).</translation>
    </message>
    <message>
        <source>Could not start a network request</source>
        <translation>Impossible de lancer une requête réseau</translation>
    </message>
    <message>
        <source>Could not start a network request: %1</source>
        <translation>Impossible de lancer une requête réseau&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>IntelHex</name>
    <message>
        <source>line %L1 is not an Intel HEX record</source>
        <translation>la ligne %L1 n&apos;est pas un enregistrement Intel HEX</translation>
    </message>
    <message>
        <source>line %L1 is cut short, or longer than its byte count says</source>
        <translation>la ligne %L1 est tronquée, ou plus longue que ne l&apos;indique son nombre d&apos;octets</translation>
    </message>
    <message>
        <source>line %L1 holds a record of type %2, which firmware for this device does not hold</source>
        <translation>la ligne %L1 contient un enregistrement de type %2, qu&apos;un micrologiciel pour cet appareil ne contient pas</translation>
    </message>
    <message>
        <source>line %L1 has a wrong checksum</source>
        <translation>la ligne %L1 a une somme de contrôle erronée</translation>
    </message>
    <message>
        <source>line %L1 follows the end record</source>
        <translation>la ligne %L1 suit l&apos;enregistrement de fin</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>le fichier est vide</translation>
    </message>
    <message>
        <source>the file ends without an end record: it may be cut short</source>
        <translation>le fichier se termine sans enregistrement de fin&#xa0;: il est peut-être tronqué</translation>
    </message>
    <message>
        <source>The downloaded file is not Intel HEX firmware: %1</source>
        <translation>Le fichier téléchargé n&apos;est pas un micrologiciel Intel HEX&#xa0;: %1</translation>
    </message>
    <message>
        <source>The firmware is larger than the device&apos;s 28 KiB application section: its data runs to %1, the section to %2</source>
        <translation>Le micrologiciel est plus grand que la section d&apos;application de 28 Kio de l&apos;appareil&#xa0;: ses données vont jusqu&apos;à %1, la section jusqu&apos;à %2</translation>
    </message>
</context>
<context>
    <name>OutcomeBox</name>
    <message>
        <source>Recover</source>
        <translation>Récupérer</translation>
    </message>
    <message>
        <source>An interrupted update can leave the device without a working port: &quot;Recover&quot; waits for you to press its reset button, then writes the firmware.</source>
        <translation>Une mise à jour interrompue peut laisser l&apos;appareil sans port utilisable&#xa0;: «&#xa0;Récupérer&#xa0;» attend que vous appuyiez sur son bouton de réinitialisation, puis écrit le micrologiciel.</translation>
    </message>
</context>
<context>
    <name>Ports</name>
    <message numerus="yes">
        <source>Press the reset button on your device (%Ln s)</source>
        <translation>
            <numerusform>Appuyez sur le bouton de réinitialisation de votre appareil (%Ln s)</numerusform>
            <numerusform>Appuyez sur le bouton de réinitialisation de votre appareil (%Ln s)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>The updater is already running</source>
        <translation>L&apos;outil de mise à jour est déjà en cours d&apos;exécution</translation>
    </message>
    <message>
        <source>Only one updater at a time can use the device. It may be running for another user of this computer.</source>
        <translation>Un seul outil de mise à jour à la fois peut utiliser l&apos;appareil. Il est peut-être en cours d&apos;exécution pour un autre utilisateur de cet ordinateur.</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Could not load firmware list</source>
        <translation>Impossible de charger la liste des micrologiciels</translation>
    </message>
    <message>
        <source>Connect your Device</source>
        <translation>Connectez votre appareil</translation>
    </message>
</context>
<context>
    <name>Update</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Device not detected</source>
        <translation>Appareil non détecté</translation>
    </message>
    <message>
        <source>Device detected on %1</source>
        <translation>Appareil détecté sur %1</translation>
    </message>
    <message>
        <source>Entering bootloader...</source>
        <translation>Passage en mode bootloader…</translation>
    </message>
    <message>
        <source>Bootloader on %1</source>
        <translation>Bootloader sur %1</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>Mise à jour terminée</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Réussite</translation>
    </message>
    <message>
        <source>Firmware updated successfully</source>
        <translation>Le micrologiciel a été mis à jour</translation>
    </message>
    <message>
        <source>No device entered its bootloader</source>
        <translation>Aucun appareil n&apos;est passé en mode bootloader</translation>
    </message>
</context>
<context>
    <name>UpdaterWindow</name>
    <message>
        <source>Ready to update</source>
        <translation>Prêt pour la mise à jour</translation>
    </message>
    <message>
        <source>Korvane Firmware Updater</source>
        <translation>Korvane – Mise à jour du micrologiciel</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Update progress</source>
        <translation>Progression de la mise à jour</translation>
    </message>
    <message>
        <source>Select firmware option</source>
        <translation>Choisissez un micrologiciel</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>Mettre à jour le micrologiciel</translation>
    </message>
    <message>
        <source>Firmware Updater</source>
        <translation>Mise à jour du micrologiciel</translation>
    </message>
    <message>
        <source>Select Firmware</source>
        <translation>Choisir le micrologiciel</translation>
    </message>
    <message>
        <source>Do not disconnect device during update</source>
        <translation>Ne débranchez pas l&apos;appareil pendant la mise à jour</translation>
    </message>
</context>
</TS>
