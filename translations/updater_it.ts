<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>Diagnosis</name>
    <message>
        <source>No serial ports are present.</source>
        <translation>Non è presente alcuna porta seriale.</translation>
    </message>
    <message>
        <source>- A data cable: a charge-only cable powers the device but gives it no serial port.</source>
        <translation>- Un cavo dati: un cavo di sola ricarica alimenta il dispositivo, ma non gli dà una porta seriale.</translation>
    </message>
    <message>
        <source>- On Linux, the right to use the port: the korvane-updater package&apos;s udev rule gives it to the user at the seat (plug the device in again after installing), or join the dialout group and log in again.</source>
        <translation>- Su Linux, il permesso di usare la porta: la regola udev del pacchetto korvane-updater lo dà all&apos;utente che ha effettuato l&apos;accesso alla postazione (ricollega il dispositivo dopo l&apos;installazione), oppure entra nel gruppo dialout ed effettua di nuovo l&apos;accesso.</translation>
    </message>
    <message>
        <source>- In Device Manager, the device under &quot;Ports (COM &amp; LPT)&quot;: with a warning sign, or listed as an unknown device, its driver is missing.</source>
        <translation>- In Gestione dispositivi, il dispositivo sotto «Porte (COM e LPT)»: se ha un segnale di avviso o compare come dispositivo sconosciuto, manca il suo driver.</translation>
    </message>
    <message>
        <source>This user may not open the port: the korvane-updater package&apos;s udev rule gives it to the user at the seat (plug the device in again after installing), or join the dialout group and log in again.</source>
        <translation>Questo utente non può aprire la porta: la regola udev del pacchetto korvane-updater la assegna all&apos;utente che ha effettuato l&apos;accesso alla postazione (ricollega il dispositivo dopo l&apos;installazione), oppure entra nel gruppo dialout ed effettua di nuovo l&apos;accesso.</translation>
    </message>
    <message>
        <source>Another program holds the port: ModemManager probes a new port for a few seconds (the korvane-updater package&apos;s udev rule keeps it away), or a serial monitor has it open. Close it, or wait a moment, and try again.</source>
        <translation>Un altro programma sta usando la porta: ModemManager esamina una nuova porta per qualche secondo (la regola udev del pacchetto korvane-updater lo tiene lontano), oppure un monitor seriale la tiene aperta. Chiudilo, o attendi un momento, e riprova.</translation>
    </message>
    <message>
        <source>Another program holds the port, such as a serial monitor or another firmware tool: close it and try again.</source>
        <translation>Un altro programma sta usando la porta, per esempio un monitor seriale o un altro strumento per il firmware: chiudilo e riprova.</translation>
    </message>
    <message>
        <source>The device did not answer as its bootloader does: its firmware may be broken, for instance by an update that was interrupted. &quot;Recover&quot; can still reach it: press it, then the reset button on the device.</source>
        <translation>Il dispositivo non ha risposto come il suo bootloader: il firmware potrebbe essere danneggiato, per esempio da un aggiornamento interrotto. «Ripristina» può ancora raggiungerlo: fai clic su di esso, poi premi il pulsante di reset del dispositivo.</translation>
    </message>
    <message>
        <source>Press the reset button on the device once, or on some boards twice quickly, while it is connected with a data cable (a charge-only cable gives it no serial port). Its bootloader then waits about 8 seconds for the update. Try again with &quot;Update Firmware&quot;.</source>
        <translation>Premi il pulsante di reset del dispositivo una volta, o su alcune schede due volte in rapida successione, mentre è collegato con un cavo dati (con un cavo di sola ricarica non ha una porta seriale). Il suo bootloader attende poi l&apos;aggiornamento per circa 8 secondi. Riprova con «Aggiorna firmware».</translation>
    </message>
    <message>
        <source>(no description)</source>
        <translation>(nessuna descrizione)</translation>
    </message>
    <message>
        <source>What to check:</source>
        <translation>Cosa controllare:</translation>
    </message>
    <message>
        <source>Serial ports present:</source>
        <translation>Porte seriali presenti:</translation>
    </message>
    <message>
        <source>No serial port was present during the wait.</source>
        <translation>Durante l&apos;attesa non era presente alcuna porta seriale.</translation>
    </message>
    <message>
        <source>Serial ports seen during the wait:</source>
        <translation>Porte seriali viste durante l&apos;attesa:</translation>
    </message>
</context>
<context>
    <name>Download</name>
    <message>
        <source>Firmware &quot;%1&quot; has no download address</source>
        <translation>Il firmware «%1» non ha un indirizzo di download</translation>
    </message>
    <message>
        <source>The download address of &quot;%1&quot; is not a valid URL: %2</source>
        <translation>L&apos;indirizzo di download di «%1» non è un URL valido: %2</translation>
    </message>
    <message>
        <source>The SHA-256 digest of &quot;%1&quot; is not text</source>
        <translation>L&apos;impronta SHA-256 di «%1» non è un testo</translation>
    </message>
    <message>
        <source>Could not create the firmware file %1: %2</source>
        <translation>Impossibile creare il file del firmware %1: %2</translation>
    </message>
    <message>
        <source>Downloading %L1%</source>
        <translation>Download: %L1%</translation>
    </message>
    <message>
        <source>The server sent an invalid content-length: &quot;%1&quot;</source>
        <translation>Il server ha inviato un content-length non valido: «%1»</translation>
    </message>
    <message>
        <source>Could not read the firmware file %1: %2</source>
        <translation>Impossibile leggere il file del firmware %1: %2</translation>
    </message>
    <message>
        <source>No firmware is selected</source>
        <translation>Nessun firmware selezionato</translation>
    </message>
    <message>
        <source>Firmware &quot;%1&quot; is not in the catalogue</source>
        <translation>Il firmware «%1» non è nel catalogo</translation>
    </message>
    <message>
        <source>Verifying firmware...</source>
        <translation>Verifica del firmware…</translation>
    </message>
    <message>
        <source>Firmware verification failed</source>
        <translation>Verifica del firmware non riuscita</translation>
    </message>
    <message>
        <source>Downloading firmware...</source>
        <translation>Download del firmware…</translation>
    </message>
    <message>
        <source>There is no folder for the firmware file: the program&apos;s own folder may not be written to, and the system names no cache folder for this user.</source>
        <translation>Non c&apos;è una cartella per il file del firmware: non è possibile scrivere nella cartella del programma e il sistema non indica alcuna cartella della cache per questo utente.</translation>
    </message>
    <message>
        <source>The download address of &quot;%1&quot; is plain http, which does not protect the file on its way, and the catalogue gives no SHA-256 digest to check it against: it is not downloaded</source>
        <translation>L&apos;indirizzo di download di «%1» è http semplice, che non protegge il file durante il percorso, e il catalogo non fornisce alcuna impronta SHA-256 con cui verificarlo: non viene scaricato</translation>
    </message>
    <message>
        <source>The download of &quot;%1&quot; is redirected from https to plain http (%2), which does not protect the file on its way, and the catalogue gives no SHA-256 digest to check it against: it is not downloaded</source>
        <translation>Il download di «%1» viene reindirizzato da https a http semplice (%2), che non protegge il file durante il percorso, e il catalogo non fornisce alcuna impronta SHA-256 con cui verificarlo: non viene scaricato</translation>
    </message>
    <message>
        <source>The server answered %1</source>
        <translation>Il server ha risposto %1</translation>
    </message>
    <message>
        <source>Could not write the firmware file %1: %2. The firmware needs %3 of free space there.</source>
        <translation>Impossibile scrivere il file del firmware %1: %2. Il firmware ha bisogno di %3 di spazio libero in quella posizione.</translation>
    </message>
    <message>
        <source>Could not write the firmware file %1: %2, after %3 of the firmware. The server did not give its size.</source>
        <translation>Impossibile scrivere il file del firmware %1: %2, dopo %3 del firmware. Il server non ne ha indicato le dimensioni.</translation>
    </message>
</context>
<context>
    <name>Flash</name>
    <message>
        <source>The programmer stopped responding and was ended.</source>
        <translation>Il programmatore ha smesso di rispondere ed è stato terminato.</translation>
    </message>
    <message>
        <source>The programmer ended abnormally.</source>
        <translation>Il programmatore è terminato in modo anomalo.</translation>
    </message>
    <message>
        <source>The programmer failed with exit status %1.</source>
        <translation>Il programmatore non è riuscito, con codice di uscita %1.</translation>
    </message>
    <message>
        <source>An antivirus program may have quarantined it: restore it, or unpack the updater again.</source>
        <translation>Forse un antivirus lo ha messo in quarantena: ripristinalo, oppure estrai di nuovo il programma di aggiornamento.</translation>
    </message>
    <message>
        <source>The programmer tool is missing: %1</source>
        <translation>Manca il programmatore: %1</translation>
    </message>
    <message>
        <source>The programmer tool cannot be run: %1</source>
        <translation>Impossibile eseguire il programmatore: %1</translation>
    </message>
    <message>
        <source>The programmer&apos;s configuration file is missing: %1</source>
        <translation>Manca il file di configurazione del programmatore: %1</translation>
    </message>
    <message>
        <source>The programmer&apos;s configuration file cannot be read: %1</source>
        <translation>Impossibile leggere il file di configurazione del programmatore: %1</translation>
    </message>
    <message>
        <source>Flashing firmware...</source>
        <translation>Scrittura del firmware…</translation>
    </message>
</context>
<context>
    <name>HttpClient</name>
    <message>
        <source>Could not set up the request: %1</source>
        <translation>Impossibile preparare la richiesta: %1</translation>
    </message>
    <message>
        <source>The proxy server asks for a user name and password (HTTP %1). Give them in the https_proxy setting (http://user:password@proxy:port), or ask the network&apos;s administrator to let this program through.</source>
        <translation>Il server proxy chiede un nome utente e una password (HTTP %1). Indicali nell&apos;impostazione https_proxy (http://utente:password@proxy:porta), oppure chiedi all&apos;amministratore della rete di lasciar passare questo programma.</translation>
    </message>
    <message>
        <source>The proxy server refused the connection (HTTP %1).</source>
        <translation>Il server proxy ha rifiutato la connessione (HTTP %1).</translation>
    </message>
    <message>
        <source>Could not start a network request</source>
        <translation>Impossibile avviare una richiesta di rete</translation>
    </message>
    <message>
        <source>Could not start a network request: %1</source>
        <translation>Impossibile avviare una richiesta di rete: %1</translation>
    </message>
</context>
<context>
    <name>IntelHex</name>
    <message>
        <source>line %L1 is not an Intel HEX record</source>
        <translation>la riga %L1 non è un record Intel HEX</translation>
    </message>
    <message>
        <source>line %L1 is cut short, or longer than its byte count says</source>
        <translation>la riga %L1 è troncata, o più lunga di quanto indichi il suo numero di byte</translation>
    </message>
    <message>
        <source>line %L1 holds a record of type %2, which firmware for this device does not hold</source>
        <translation>la riga %L1 contiene un record di tipo %2, che il firmware per questo dispositivo non contiene</translation>
    </message>
    <message>
        <source>line %L1 has a wrong checksum</source>
        <translation>la riga %L1 ha un checksum errato</translation>
    </message>
    <message>
        <source>line %L1 follows the end record</source>
        <translation>la riga %L1 segue il record di fine</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>il file è vuoto</translation>
    </message>
    <message>
        <source>the file ends without an end record: it may be cut short</source>
        <translation>il file termina senza record di fine: potrebbe essere troncato</translation>
    </message>
    <message>
        <source>The downloaded file is not Intel HEX firmware: %1</source>
        <translation>Il file scaricato non è un firmware Intel HEX: %1</translation>
    </message>
    <message>
        <source>The firmware is larger than the device&apos;s 28 KiB application section: its data runs to %1, the section to %2</source>
        <translation>Il firmware è più grande della sezione applicativa di 28 KiB del dispositivo: i suoi dati arrivano a %1, la sezione a %2</translation>
    </message>
</context>
<context>
    <name>OutcomeBox</name>
    <message>
        <source>Recover</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>An interrupted update can leave the device without a working port: &quot;Recover&quot; waits for you to press its reset button, then writes the firmware.</source>
        <translation>Un aggiornamento interrotto può lasciare il dispositivo senza una porta funzionante: «Ripristina» attende che tu prema il suo pulsante di reset, poi scrive il firmware.</translation>
    </message>
</context>
<context>
    <name>Ports</name>
    <message numerus="yes">
        <source>Press the reset button on your device (%Ln s)</source>
        <translation>
            <numerusform>Premi il pulsante di reset del dispositivo (%Ln s)</numerusform>
            <numerusform>Premi il pulsante di reset del dispositivo (%Ln s)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>The updater is already running</source>
        <translation>Il programma di aggiornamento è già in esecuzione</translation>
    </message>
    <message>
        <source>Only one updater at a time can use the device. It may be running for another user of this computer.</source>
        <translation>Un solo programma di aggiornamento alla volta può usare il dispositivo. Potrebbe essere in esecuzione per un altro utente di questo computer.</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Could not load firmware list</source>
        <translation>Impossibile caricare l&apos;elenco dei firmware</translation>
    </message>
    <message>
        <source>Connect your Device</source>
        <translation>Collega il dispositivo</translation>
    </message>
</context>
<context>
    <name>Update</name>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Device not detected</source>
        <translation>Dispositivo non rilevato</translation>
    </message>
    <message>
        <source>Device detected on %1</source>
        <translation>Dispositivo rilevato su %1</translation>
    </message>
    <message>
        <source>Entering bootloader...</source>
        <translation>Avvio del bootloader…</translation>
    </message>
    <message>
        <source>Bootloader on %1</source>
        <translation>Bootloader su %1</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>Aggiornamento completato</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Operazione riuscita</translation>
    </message>
    <message>
        <source>Firmware updated successfully</source>
        <translation>Firmware aggiornato correttamente</translation>
    </message>
    <message>
        <source>No device entered its bootloader</source>
        <translation>Nessun dispositivo ha avviato il bootloader</translation>
    </message>
</context>
<context>
    <name>UpdaterWindow</name>
    <message>
        <source>Ready to update</source>
        <translation>Pronto per l&apos;aggiornamento</translation>
    </message>
    <message>
        <source>Korvane Firmware Updater</source>
        <translation>Aggiornamento firmware Korvane</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Update progress</source>
        <translation>Avanzamento dell&apos;aggiornamento</translation>
    </message>
    <message>
        <source>Select firmware option</source>
        <translation>Seleziona un firmware</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>Aggiorna firmware</translation>
    </message>
    <message>
        <source>Firmware Updater</source>
        <translation>Aggiornamento firmware</translation>
    </message>
    <message>
        <source>Select Firmware</source>
        <translation>Seleziona il firmware</translation>
    </message>
    <message>
        <source>Do not disconnect device during update</source>
        <translation>Non scollegare il dispositivo durante l&apos;aggiornamento</translation>
    </message>
</context>
</TS>
