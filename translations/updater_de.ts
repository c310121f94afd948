<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Diagnosis</name>
    <message>
        <source>No serial ports are present.</source>
        <translation>Es sind keine seriellen Anschlüsse vorhanden.</translation>
    </message>
    <message>
        <source>- A data cable: a charge-only cable powers the device but gives it no serial port.</source>
        <translation>- Ein Datenkabel: Ein reines Ladekabel versorgt das Gerät mit Strom, aber es erhält damit keinen seriellen Anschluss.</translation>
    </message>
    <message>
        <source>- On Linux, the right to use the port: the korvane-updater package&apos;s udev rule gives it to the user at the seat (plug the device in again after installing), or join the dialout group and log in again.</source>
        <translation>- Unter Linux das Recht, den Anschluss zu benutzen: Die udev-Regel des Pakets korvane-updater gibt es dem angemeldeten Benutzer am Arbeitsplatz (stecken Sie das Gerät nach der Installation erneut ein), oder treten Sie der Gruppe dialout bei und melden Sie sich neu an.</translation>
    </message>
    <message>
        <source>- In Device Manager, the device under &quot;Ports (COM &amp; LPT)&quot;: with a warning sign, or listed as an unknown device, its driver is missing.</source>
        <translation>- Im Geräte-Manager das Gerät unter „Anschlüsse (COM &amp; LPT)“: Ist es mit einem Warnsymbol oder als unbekanntes Gerät aufgeführt, fehlt sein Treiber.</translation>
    </message>
    <message>
        <source>This user may not open the port: the korvane-updater package&apos;s udev rule gives it to the user at the seat (plug the device in again after installing), or join the dialout group and log in again.</source>
        <translation>Dieser Benutzer darf den Anschluss nicht öffnen: Die udev-Regel des Pakets korvane-updater gibt ihn dem angemeldeten Benutzer am Arbeitsplatz (stecken Sie das Gerät nach der Installation erneut ein), oder treten Sie der Gruppe dialout bei und melden Sie sich neu an.</translation>
    </message>
    <message>
        <source>Another program holds the port: ModemManager probes a new port for a few seconds (the korvane-updater package&apos;s udev rule keeps it away), or a serial monitor has it open. Close it, or wait a moment, and try again.</source>
        <translation>Ein anderes Programm belegt den Anschluss: Der ModemManager prüft einen neuen Anschluss einige Sekunden lang (die udev-Regel des Pakets korvane-updater hält ihn fern), oder ein serieller Monitor hat ihn geöffnet. Schließen Sie das Programm oder warten Sie einen Moment, und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Another program holds the port, such as a serial monitor or another firmware tool: close it and try again.</source>
        <translation>Ein anderes Programm belegt den Anschluss, etwa ein serieller Monitor oder ein anderes Firmware-Werkzeug: Schließen Sie es und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The device did not answer as its bootloader does: its firmware may be broken, for instance by an update that was interrupted. &quot;Recover&quot; can still reach it: press it, then the reset button on the device.</source>
        <translation>Das Gerät hat nicht wie sein Bootloader geantwortet: Seine Firmware ist vielleicht beschädigt, etwa durch ein abgebrochenes Update. Mit „Wiederherstellen“ ist es noch erreichbar: Klicken Sie darauf und drücken Sie dann die Reset-Taste am Gerät.</translation>
    </message>
    <message>
        <source>Press the reset button on the device once, or on some boards twice quickly, while it is connected with a data cable (a charge-only cable gives it no serial port). Its bootloader then waits about 8 seconds for the update. Try again with &quot;Update Firmware&quot;.</source>
        <translation>Drücken Sie die Reset-Taste am Gerät einmal, bei manchen Boards zweimal schnell hintereinander, während es über ein Datenkabel angeschlossen ist (mit einem reinen Ladekabel erhält es keinen seriellen Anschluss). Sein Bootloader wartet dann etwa 8 Sekunden auf das Update. Versuchen Sie es erneut mit „Firmware aktualisieren“.</translation>
    </message>
    <message>
        <source>(no description)</source>
        <translation>(keine Beschreibung)</translation>
    </message>
    <message>
        <source>What to check:</source>
        <translation>Bitte prüfen Sie:</translation>
    </message>
    <message>
        <source>Serial ports present:</source>
        <translation>Vorhandene serielle Anschlüsse:</translation>
    </message>
    <message>
        <source>No serial port was present during the wait.</source>
        <translation>Während des Wartens war kein serieller Anschluss vorhanden.</translation>
    </message>
    <message>
        <source>Serial ports seen during the wait:</source>
        <translation>Während des Wartens gesehene serielle Anschlüsse:</translation>
    </message>
</context>
<context>
    <name>Download</name>
    <message>
        <source>Firmware &quot;%1&quot; has no download address</source>
        <translation>Die Firmware „%1“ hat keine Download-Adresse</translation>
    </message>
    <message>
        <source>The download address of &quot;%1&quot; is not a valid URL: %2</source>
        <translation>Die Download-Adresse von „%1“ ist keine gültige URL: %2</translation>
    </message>
    <message>
        <source>The SHA-256 digest of &quot;%1&quot; is not text</source>
        <translation>Die SHA-256-Prüfsumme von „%1“ ist kein Text</translation>
    </message>
    <message>
        <source>Could not create the firmware file %1: %2</source>
        <translation>Die Firmware-Datei %1 konnte nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Downloading %L1%</source>
        <translation>Herunterladen: %L1&#xa0;%</translation>
    </message>
    <message>
        <source>The server sent an invalid content-length: &quot;%1&quot;</source>
        <translation>Der Server hat eine ungültige Content-Length gesendet: „%1“</translation>
    </message>
    <message>
        <source>Could not read the firmware file %1: %2</source>
        <translation>Die Firmware-Datei %1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>No firmware is selected</source>
        <translation>Es ist keine Firmware ausgewählt</translation>
    </message>
    <message>
        <source>Firmware &quot;%1&quot; is not in the catalogue</source>
        <translation>Die Firmware „%1“ steht nicht im Katalog</translation>
    </message>
    <message>
        <source>Verifying firmware...</source>
        <translation>Firmware wird geprüft …</translation>
    </message>
    <message>
        <source>Firmware verification failed</source>
        <translation>Die Prüfung der Firmware ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>Downloading firmware...</source>
        <translation>Firmware wird heruntergeladen …</translation>
    </message>
    <message>
        <source>There is no folder for the firmware file: the program&apos;s own folder may not be written to, and the system names no cache folder for this user.</source>
        <translation>Es gibt keinen Ordner für die Firmware-Datei: In den Ordner des Programms darf nicht geschrieben werden, und das System nennt für diesen Benutzer keinen Cache-Ordner.</translation>
    </message>
    <message>
        <source>The download address of &quot;%1&quot; is plain http, which does not protect the file on its way, and the catalogue gives no SHA-256 digest to check it against: it is not downloaded</source>
        <translation>Die Download-Adresse von „%1“ ist unverschlüsseltes http, das die Datei unterwegs nicht schützt, und der Katalog nennt keine SHA-256-Prüfsumme, mit der sie sich prüfen ließe: Sie wird nicht heruntergeladen</translation>
    </message>
    <message>
        <source>The download of &quot;%1&quot; is redirected from https to plain http (%2), which does not protect the file on its way, and the catalogue gives no SHA-256 digest to check it against: it is not downloaded</source>
        <translation>Der Download von „%1“ wird von https auf unverschlüsseltes http umgeleitet (%2), das die Datei unterwegs nicht schützt, und der Katalog nennt keine SHA-256-Prüfsumme, mit der sie sich prüfen ließe: Sie wird nicht heruntergeladen</translation>
    </message>
    <message>
        <source>The server answered %1</source>
        <translation>Der Server antwortete mit %1</translation>
    </message>
    <message>
        <source>Could not write the firmware file %1: %2. The firmware needs %3 of free space there.</source>
        <translation>Die Firmware-Datei %1 konnte nicht geschrieben werden: %2. Die Firmware braucht dort %3 freien Speicherplatz.</translation>
    </message>
    <message>
        <source>Could not write the firmware file %1: %2, after %3 of the firmware. The server did not give its size.</source>
        <translation>Die Firmware-Datei %1 konnte nicht geschrieben werden: %2, nach %3 der Firmware. Der Server hat ihre Größe nicht angegeben.</translation>
    </message>
</context>
<context>
    <name>Flash</name>
    <message>
        <source>The programmer stopped responding and was ended.</source>
        <translation>Das Programmiertool reagierte nicht mehr und wurde beendet.</translation>
    </message>
    <message>
        <source>The programmer ended abnormally.</source>
        <translation>Das Programmiertool wurde unerwartet beendet.</translation>
    </message>
    <message>
        <source>The programmer failed with exit status %1.</source>
        <translation>Das Programmiertool ist mit dem Exit-Status %1 fehlgeschlagen.</translation>
    </message>
    <message>
        <source>An antivirus program may have quarantined it: restore it, or unpack the updater again.</source>
        <translation>Vielleicht hat ein Virenschutzprogramm es in Quarantäne verschoben: Stellen Sie es wieder her oder entpacken Sie den Updater erneut.</translation>
    </message>
    <message>
        <source>The programmer tool is missing: %1</source>
        <translation>Das Programmiertool fehlt: %1</translation>
    </message>
    <message>
        <source>The programmer tool cannot be run: %1</source>
        <translation>Das Programmiertool kann nicht ausgeführt werden: %1</translation>
    </message>
    <message>
        <source>The programmer&apos;s configuration file is missing: %1</source>
        <translation>Die Konfigurationsdatei des Programmiertools fehlt: %1</translation>
    </message>
    <message>
        <source>The programmer&apos;s configuration file cannot be read: %1</source>
        <translation>Die Konfigurationsdatei des Programmiertools kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Flashing firmware...</source>
        <translation>Firmware wird geschrieben …</translation>
    </message>
</context>
<context>
    <name>HttpClient</name>
    <message>
        <source>Could not set up the request: %1</source>
        <translation>Die Anfrage konnte nicht vorbereitet werden: %1</translation>
    </message>
    <message>
        <source>The proxy server asks for a user name and password (HTTP %1). Give them in the https_proxy setting (http://user:password@proxy:port), or ask the network&apos;s administrator to let this program through.</source>
        <translation>Der Proxyserver verlangt einen Benutzernamen und ein Kennwort (HTTP %1). Geben Sie sie in der Einstellung https_proxy an (http://benutzer:kennwort@proxy:port), oder bitten Sie den Administrator des Netzwerks, dieses Programm durchzulassen.</translation>
    </message>
    <message>
        <source>The proxy server refused the connection (HTTP %1).</source>
        <translation>Der Proxyserver hat die Verbindung abgelehnt (HTTP %1).</translation>
    </message>
    <message>
        <source>Could not start a network request</source>
        <translation>Die Netzwerkanfrage konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>Could not start a network request: %1</source>
        <translation>Die Netzwerkanfrage konnte nicht gestartet werden: %1</translation>
    </message>
</context>
<context>
    <name>IntelHex</name>
    <message>
        <source>line %L1 is not an Intel HEX record</source>
        <translation>Zeile %L1 ist kein Intel-HEX-Datensatz</translation>
    </message>
    <message>
        <source>line %L1 is cut short, or longer than its byte count says</source>
        <translation>Zeile %L1 ist abgeschnitten oder länger, als ihre Byte-Anzahl angibt</translation>
    </message>
    <message>
        <source>line %L1 holds a record of type %2, which firmware for this device does not hold</source>
        <translation>Zeile %L1 enthält einen Datensatz vom Typ %2, den Firmware für dieses Gerät nicht enthält</translation>
    </message>
    <message>
        <source>line %L1 has a wrong checksum</source>
        <translation>Zeile %L1 hat eine falsche Prüfsumme</translation>
    </message>
    <message>
        <source>line %L1 follows the end record</source>
        <translation>Zeile %L1 folgt auf den Enddatensatz</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>the file ends without an end record: it may be cut short</source>
        <translation>die Datei endet ohne Enddatensatz: sie ist vielleicht abgeschnitten</translation>
    </message>
    <message>
        <source>The downloaded file is not Intel HEX firmware: %1</source>
        <translation>Die heruntergeladene Datei ist keine Intel-HEX-Firmware: %1</translation>
    </message>
    <message>
        <source>The firmware is larger than the device&apos;s 28 KiB application section: its data runs to %1, the section to %2</source>
        <translation>Die Firmware ist größer als der 28 KiB große Anwendungsbereich des Geräts: Ihre Daten reichen bis %1, der Bereich bis %2</translation>
    </message>
</context>
<context>
    <name>OutcomeBox</name>
    <message>
        <source>Recover</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>An interrupted update can leave the device without a working port: &quot;Recover&quot; waits for you to press its reset button, then writes the firmware.</source>
        <translation>Nach einem abgebrochenen Update hat das Gerät manchmal keinen funktionierenden Anschluss mehr: „Wiederherstellen“ wartet, bis Sie seine Reset-Taste drücken, und schreibt dann die Firmware.</translation>
    </message>
</context>
<context>
    <name>Ports</name>
    <message numerus="yes">
        <source>Press the reset button on your device (%Ln s)</source>
        <translation>
            <numerusform>Drücken Sie die Reset-Taste an Ihrem Gerät (%Ln s)</numerusform>
            <numerusform>Drücken Sie die Reset-Taste an Ihrem Gerät (%Ln s)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>The updater is already running</source>
        <translation>Der Updater läuft bereits</translation>
    </message>
    <message>
        <source>Only one updater at a time can use the device. It may be running for another user of this computer.</source>
        <translation>Nur ein Updater zur Zeit kann das Gerät benutzen. Vielleicht läuft er für einen anderen Benutzer dieses Computers.</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Could not load firmware list</source>
        <translation>Die Firmware-Liste konnte nicht geladen werden</translation>
    </message>
    <message>
        <source>Connect your Device</source>
        <translation>Schließen Sie Ihr Gerät an</translation>
    </message>
</context>
<context>
    <name>Update</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Device not detected</source>
        <translation>Gerät nicht erkannt</translation>
    </message>
    <message>
        <source>Device detected on %1</source>
        <translation>Gerät an %1 erkannt</translation>
    </message>
    <message>
        <source>Entering bootloader...</source>
        <translation>Bootloader wird gestartet …</translation>
    </message>
    <message>
        <source>Bootloader on %1</source>
        <translation>Bootloader an %1</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>Update abgeschlossen</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Erfolg</translation>
    </message>
    <message>
        <source>Firmware updated successfully</source>
        <translation>Die Firmware wurde erfolgreich aktualisiert</translation>
    </message>
    <message>
        <source>No device entered its bootloader</source>
        <translation>Kein Gerät hat seinen Bootloader gestartet</translation>
    </message>
</context>
<context>
    <name>UpdaterWindow</name>
    <message>
        <source>Ready to update</source>
        <translation>Bereit zum Update</translation>
    </message>
    <message>
        <source>Korvane Firmware Updater</source>
        <translation>Korvane Firmware-Updater</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Update progress</source>
        <translation>Fortschritt des Updates</translation>
    </message>
    <message>
        <source>Select firmware option</source>
        <translation>Wählen Sie eine Firmware aus</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>Firmware aktualisieren</translation>
    </message>
    <message>
        <source>Firmware Updater</source>
        <translation>Firmware-Updater</translation>
    </message>
    <message>
        <source>Select Firmware</source>
        <translation>Firmware auswählen</translation>
    </message>
    <message>
        <source>Do not disconnect device during update</source>
        <translation>Trennen Sie das Gerät während des Updates nicht</translation>
    </message>
</context>
</TS>
