<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name>Diagnosis</name>
    <message>
        <source>No serial ports are present.</source>
        <translation>Nie ma żadnych portów szeregowych.</translation>
    </message>
    <message>
        <source>- A data cable: a charge-only cable powers the device but gives it no serial port.</source>
        <translation>- Kabel do transmisji danych: kabel tylko do ładowania zasila urządzenie, ale nie daje mu portu szeregowego.</translation>
    </message>
    <message>
        <source>- On Linux, the right to use the port: the korvane-updater package&apos;s udev rule gives it to the user at the seat (plug the device in again after installing), or join the dialout group and log in again.</source>
        <translation>- W systemie Linux uprawnienie do portu: reguła udev pakietu korvane-updater nadaje je użytkownikowi zalogowanemu przy stanowisku (po instalacji podłącz urządzenie ponownie) albo dołącz do grupy dialout i zaloguj się ponownie.</translation>
    </message>
    <message>
        <source>- In Device Manager, the device under &quot;Ports (COM &amp; LPT)&quot;: with a warning sign, or listed as an unknown device, its driver is missing.</source>
        <translation>- W Menedżerze urządzeń urządzenie w sekcji „Porty (COM i LPT)”: jeśli ma znak ostrzeżenia albo jest widoczne jako nieznane urządzenie, brakuje jego sterownika.</translation>
    </message>
    <message>
        <source>This user may not open the port: the korvane-updater package&apos;s udev rule gives it to the user at the seat (plug the device in again after installing), or join the dialout group and log in again.</source>
        <translation>Ten użytkownik nie może otworzyć portu: reguła udev pakietu korvane-updater nadaje go użytkownikowi zalogowanemu przy stanowisku (po instalacji podłącz urządzenie ponownie) albo dołącz do grupy dialout i zaloguj się ponownie.</translation>
    </message>
    <message>
        <source>Another program holds the port: ModemManager probes a new port for a few seconds (the korvane-updater package&apos;s udev rule keeps it away), or a serial monitor has it open. Close it, or wait a moment, and try again.</source>
        <translation>Port jest zajęty przez inny program: ModemManager przez kilka sekund sprawdza każdy nowy port (reguła udev pakietu korvane-updater go od niego odsuwa) albo port jest otwarty w monitorze portu szeregowego. Zamknij go lub chwilę odczekaj i spróbuj ponownie.</translation>
    </message>
    <message>
        <source>Another program holds the port, such as a serial monitor or another firmware tool: close it and try again.</source>
        <translation>Port jest zajęty przez inny program, na przykład monitor portu szeregowego lub inne narzędzie do firmware: zamknij go i spróbuj ponownie.</translation>
    </message>
    <message>
        <source>The device did not answer as its bootloader does: its firmware may be broken, for instance by an update that was interrupted. &quot;Recover&quot; can still reach it: press it, then the reset button on the device.</source>
        <translation>Urządzenie nie odpowiedziało tak jak jego bootloader: jego firmware może być uszkodzony, na przykład przez przerwaną aktualizację. „Odzyskaj” nadal może się z nim połączyć: kliknij ten przycisk, a potem naciśnij przycisk resetu na urządzeniu.</translation>
    </message>
    <message>
        <source>Press the reset button on the device once, or on some boards twice quickly, while it is connected with a data cable (a charge-only cable gives it no serial port). Its bootloader then waits about 8 seconds for the update. Try again with &quot;Update Firmware&quot;.</source>
        <translation>Naciśnij przycisk resetu na urządzeniu raz, a na niektórych płytkach dwa razy szybko, gdy jest podłączone kablem do transmisji danych (kabel tylko do ładowania nie daje mu portu szeregowego). Jego bootloader czeka wtedy około 8 sekund na aktualizację. Spróbuj ponownie przyciskiem „Aktualizuj firmware”.</translation>
    </message>
    <message>
        <source>(no description)</source>
        <translation>(brak opisu)</translation>
    </message>
    <message>
        <source>What to check:</source>
        <translation>Co sprawdzić:</translation>
    </message>
    <message>
        <source>Serial ports present:</source>
        <translation>Dostępne porty szeregowe:</translation>
    </message>
    <message>
        <source>No serial port was present during the wait.</source>
        <translation>W czasie oczekiwania nie było żadnego portu szeregowego.</translation>
    </message>
    <message>
        <source>Serial ports seen during the wait:</source>
        <translation>Porty szeregowe widoczne w czasie oczekiwania:</translation>
    </message>
</context>
<context>
    <name>Download</name>
    <message>
        <source>Firmware &quot;%1&quot; has no download address</source>
        <translation>Firmware „%1” nie ma adresu pobierania</translation>
    </message>
    <message>
        <source>The download address of &quot;%1&quot; is not a valid URL: %2</source>
        <translation>Adres pobierania firmware „%1” nie jest prawidłowym adresem URL: %2</translation>
    </message>
    <message>
        <source>The SHA-256 digest of &quot;%1&quot; is not text</source>
        <translation>Skrót SHA-256 firmware „%1” nie jest tekstem</translation>
    </message>
    <message>
        <source>Could not create the firmware file %1: %2</source>
        <translation>Nie można utworzyć pliku firmware %1: %2</translation>
    </message>
    <message>
        <source>Downloading %L1%</source>
        <translation>Pobieranie: %L1%</translation>
    </message>
    <message>
        <source>The server sent an invalid content-length: &quot;%1&quot;</source>
        <translation>Serwer przesłał nieprawidłowy nagłówek content-length: „%1”</translation>
    </message>
    <message>
        <source>Could not read the firmware file %1: %2</source>
        <translation>Nie można odczytać pliku firmware %1: %2</translation>
    </message>
    <message>
        <source>No firmware is selected</source>
        <translation>Nie wybrano firmware</translation>
    </message>
    <message>
        <source>Firmware &quot;%1&quot; is not in the catalogue</source>
        <translation>Firmware „%1” nie występuje w katalogu</translation>
    </message>
    <message>
        <source>Verifying firmware...</source>
        <translation>Weryfikowanie firmware…</translation>
    </message>
    <message>
        <source>Firmware verification failed</source>
        <translation>Weryfikacja firmware nie powiodła się</translation>
    </message>
    <message>
        <source>Downloading firmware...</source>
        <translation>Pobieranie firmware…</translation>
    </message>
    <message>
        <source>There is no folder for the firmware file: the program&apos;s own folder may not be written to, and the system names no cache folder for this user.</source>
        <translation>Brak folderu na plik firmware: do folderu programu nie można zapisywać, a system nie podaje folderu pamięci podręcznej dla tego użytkownika.</translation>
    </message>
    <message>
        <source>The download address of &quot;%1&quot; is plain http, which does not protect the file on its way, and the catalogue gives no SHA-256 digest to check it against: it is not downloaded</source>
        <translation>Adres pobierania „%1” używa zwykłego http, które nie chroni pliku w drodze, a katalog nie podaje skrótu SHA-256, którym można by go sprawdzić: plik nie zostanie pobrany</translation>
    </message>
    <message>
        <source>The download of &quot;%1&quot; is redirected from https to plain http (%2), which does not protect the file on its way, and the catalogue gives no SHA-256 digest to check it against: it is not downloaded</source>
        <translation>Pobieranie „%1” jest przekierowywane z https na zwykłe http (%2), które nie chroni pliku w drodze, a katalog nie podaje skrótu SHA-256, którym można by go sprawdzić: plik nie zostanie pobrany</translation>
    </message>
    <message>
        <source>The server answered %1</source>
        <translation>Serwer odpowiedział: %1</translation>
    </message>
    <message>
        <source>Could not write the firmware file %1: %2. The firmware needs %3 of free space there.</source>
        <translation>Nie można zapisać pliku firmware %1: %2. Firmware potrzebuje tam %3 wolnego miejsca.</translation>
    </message>
    <message>
        <source>Could not write the firmware file %1: %2, after %3 of the firmware. The server did not give its size.</source>
        <translation>Nie można zapisać pliku firmware %1: %2, po zapisaniu %3 firmware. Serwer nie podał jego rozmiaru.</translation>
    </message>
</context>
<context>
    <name>Flash</name>
    <message>
        <source>The programmer stopped responding and was ended.</source>
        <translation>Programator przestał odpowiadać i został zakończony.</translation>
    </message>
    <message>
        <source>The programmer ended abnormally.</source>
        <translation>Programator zakończył działanie nieprawidłowo.</translation>
    </message>
    <message>
        <source>The programmer failed with exit status %1.</source>
        <translation>Programator zakończył się błędem, kod wyjścia %1.</translation>
    </message>
    <message>
        <source>An antivirus program may have quarantined it: restore it, or unpack the updater again.</source>
        <translation>Być może program antywirusowy przeniósł go do kwarantanny: przywróć go albo rozpakuj aktualizator ponownie.</translation>
    </message>
    <message>
        <source>The programmer tool is missing: %1</source>
        <translation>Brak programatora: %1</translation>
    </message>
    <message>
        <source>The programmer tool cannot be run: %1</source>
        <translation>Nie można uruchomić programatora: %1</translation>
    </message>
    <message>
        <source>The programmer&apos;s configuration file is missing: %1</source>
        <translation>Brak pliku konfiguracyjnego programatora: %1</translation>
    </message>
    <message>
        <source>The programmer&apos;s configuration file cannot be read: %1</source>
        <translation>Nie można odczytać pliku konfiguracyjnego programatora: %1</translation>
    </message>
    <message>
        <source>Flashing firmware...</source>
        <translation>Zapisywanie firmware…</translation>
    </message>
</context>
<context>
    <name>HttpClient</name>
    <message>
        <source>Could not set up the request: %1</source>
        <translation>Nie można przygotować żądania: %1</translation>
    </message>
    <message>
        <source>The proxy server asks for a user name and password (HTTP %1). Give them in the https_proxy setting (http://user:password@proxy:port), or ask the network&apos;s administrator to let this program through.</source>
        <translation>Serwer proxy wymaga nazwy użytkownika i hasła (HTTP %1). Podaj je w ustawieniu https_proxy (http://użytkownik:hasło@proxy:port) albo poproś administratora sieci o przepuszczanie tego programu.</translation>
    </message>
    <message>
        <source>The proxy server refused the connection (HTTP %1).</source>
        <translation>Serwer proxy odrzucił połączenie (HTTP %1).</translation>
    </message>
    <message>
        <source>Could not start a network request</source>
        <translation>Nie można rozpocząć żądania sieciowego</translation>
    </message>
    <message>
        <source>Could not start a network request: %1</source>
        <translation>Nie można rozpocząć żądania sieciowego: %1</translation>
    </message>
</context>
<context>
    <name>IntelHex</name>
    <message>
        <source>line %L1 is not an Intel HEX record</source>
        <translation>wiersz %L1 nie jest rekordem Intel HEX</translation>
    </message>
    <message>
        <source>line %L1 is cut short, or longer than its byte count says</source>
        <translation>wiersz %L1 jest ucięty albo dłuższy, niż podaje jego liczba bajtów</translation>
    </message>
    <message>
        <source>line %L1 holds a record of type %2, which firmware for this device does not hold</source>
        <translation>wiersz %L1 zawiera rekord typu %2, którego firmware dla tego urządzenia nie zawiera</translation>
    </message>
    <message>
        <source>line %L1 has a wrong checksum</source>
        <translation>wiersz %L1 ma błędną sumę kontrolną</translation>
    </message>
    <message>
        <source>line %L1 follows the end record</source>
        <translation>wiersz %L1 występuje po rekordzie końca</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>plik jest pusty</translation>
    </message>
    <message>
        <source>the file ends without an end record: it may be cut short</source>
        <translation>plik kończy się bez rekordu końca: może być ucięty</translation>
    </message>
    <message>
        <source>The downloaded file is not Intel HEX firmware: %1</source>
        <translation>Pobrany plik nie jest firmware w formacie Intel HEX: %1</translation>
    </message>
    <message>
        <source>The firmware is larger than the device&apos;s 28 KiB application section: its data runs to %1, the section to %2</source>
        <translation>Firmware jest większe niż 28-KiB sekcja aplikacji urządzenia: jego dane sięgają %1, a sekcja %2</translation>
    </message>
</context>
<context>
    <name>OutcomeBox</name>
    <message>
        <source>Recover</source>
        <translation>Odzyskaj</translation>
    </message>
    <message>
        <source>An interrupted update can leave the device without a working port: &quot;Recover&quot; waits for you to press its reset button, then writes the firmware.</source>
        <translation>Po przerwanej aktualizacji urządzenie może nie mieć działającego portu: „Odzyskaj” czeka, aż naciśniesz jego przycisk resetu, a potem zapisuje firmware.</translation>
    </message>
</context>
<context>
    <name>Ports</name>
    <message numerus="yes">
        <source>Press the reset button on your device (%Ln s)</source>
        <translation>
            <numerusform>Naciśnij przycisk resetu na urządzeniu (%Ln s)</numerusform>
            <numerusform>Naciśnij przycisk resetu na urządzeniu (%Ln s)</numerusform>
            <numerusform>Naciśnij przycisk resetu na urządzeniu (%Ln s)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>The updater is already running</source>
        <translation>Aktualizator jest już uruchomiony</translation>
    </message>
    <message>
        <source>Only one updater at a time can use the device. It may be running for another user of this computer.</source>
        <translation>Tylko jeden aktualizator naraz może korzystać z urządzenia. Być może działa dla innego użytkownika tego komputera.</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Could not load firmware list</source>
        <translation>Nie można wczytać listy firmware</translation>
    </message>
    <message>
        <source>Connect your Device</source>
        <translation>Podłącz urządzenie</translation>
    </message>
</context>
<context>
    <name>Update</name>
    <message>
        <source>Error</source>
        <translation>Błąd</translation>
    </message>
    <message>
        <source>Device not detected</source>
        <translation>Nie wykryto urządzenia</translation>
    </message>
    <message>
        <source>Device detected on %1</source>
        <translation>Wykryto urządzenie na porcie %1</translation>
    </message>
    <message>
        <source>Entering bootloader...</source>
        <translation>Uruchamianie bootloadera…</translation>
    </message>
    <message>
        <source>Bootloader on %1</source>
        <translation>Bootloader na porcie %1</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>Aktualizacja zakończona</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Gotowe</translation>
    </message>
    <message>
        <source>Firmware updated successfully</source>
        <translation>Firmware został zaktualizowany</translation>
    </message>
    <message>
        <source>No device entered its bootloader</source>
        <translation>Żadne urządzenie nie uruchomiło bootloadera</translation>
    </message>
</context>
<context>
    <name>UpdaterWindow</name>
    <message>
        <source>Ready to update</source>
        <translation>Gotowe do aktualizacji</translation>
    </message>
    <message>
        <source>Korvane Firmware Updater</source>
        <translation>Aktualizator firmware Korvane</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>Update progress</source>
        <translation>Postęp aktualizacji</translation>
    </message>
    <message>
        <source>Select firmware option</source>
        <translation>Wybierz firmware</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>Aktualizuj firmware</translation>
    </message>
    <message>
        <source>Firmware Updater</source>
        <translation>Aktualizator firmware</translation>
    </message>
    <message>
        <source>Select Firmware</source>
        <translation>Wybierz firmware</translation>
    </message>
    <message>
        <source>Do not disconnect device during update</source>
        <translation>Nie odłączaj urządzenia podczas aktualizacji</translation>
    </message>
</context>
</TS>
