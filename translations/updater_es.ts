<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>Diagnosis</name>
    <message>
        <source>No serial ports are present.</source>
        <translation>No hay ningún puerto serie.</translation>
    </message>
    <message>
        <source>- A data cable: a charge-only cable powers the device but gives it no serial port.</source>
        <translation>- Un cable de datos: un cable solo de carga alimenta el dispositivo, pero no le da ningún puerto serie.</translation>
    </message>
    <message>
        <source>- On Linux, the right to use the port: the korvane-updater package&apos;s udev rule gives it to the user at the seat (plug the device in again after installing), or join the dialout group and log in again.</source>
        <translation>- En Linux, el permiso para usar el puerto: la regla udev del paquete korvane-updater se lo da al usuario que ha iniciado sesión en el equipo (vuelva a conectar el dispositivo después de instalarlo), o únase al grupo dialout y vuelva a iniciar sesión.</translation>
    </message>
    <message>
        <source>- In Device Manager, the device under &quot;Ports (COM &amp; LPT)&quot;: with a warning sign, or listed as an unknown device, its driver is missing.</source>
        <translation>- En el Administrador de dispositivos, el dispositivo en «Puertos (COM y LPT)»: si tiene un signo de advertencia o aparece como dispositivo desconocido, falta su controlador.</translation>
    </message>
    <message>
        <source>This user may not open the port: the korvane-updater package&apos;s udev rule gives it to the user at the seat (plug the device in again after installing), or join the dialout group and log in again.</source>
        <translation>Este usuario no tiene permiso para abrir el puerto: la regla udev del paquete korvane-updater se lo da al usuario que ha iniciado sesión en el equipo (vuelva a conectar el dispositivo después de instalarlo), o únase al grupo dialout y vuelva a iniciar sesión.</translation>
    </message>
    <message>
        <source>Another program holds the port: ModemManager probes a new port for a few seconds (the korvane-updater package&apos;s udev rule keeps it away), or a serial monitor has it open. Close it, or wait a moment, and try again.</source>
        <translation>Otro programa está usando el puerto: ModemManager sondea un puerto nuevo durante unos segundos (la regla udev del paquete korvane-updater lo mantiene alejado), o un monitor serie lo tiene abierto. Ciérrelo, o espere un momento, y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>Another program holds the port, such as a serial monitor or another firmware tool: close it and try again.</source>
        <translation>Otro programa está usando el puerto, como un monitor serie u otra herramienta de firmware: ciérrelo y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>The device did not answer as its bootloader does: its firmware may be broken, for instance by an update that was interrupted. &quot;Recover&quot; can still reach it: press it, then the reset button on the device.</source>
        <translation>El dispositivo no respondió como lo hace su cargador de arranque: puede que su firmware esté dañado, por ejemplo por una actualización interrumpida. «Recuperar» todavía puede llegar a él: púlselo y después pulse el botón de reinicio del dispositivo.</translation>
    </message>
    <message>
        <source>Press the reset button on the device once, or on some boards twice quickly, while it is connected with a data cable (a charge-only cable gives it no serial port). Its bootloader then waits about 8 seconds for the update. Try again with &quot;Update Firmware&quot;.</source>
        <translation>Pulse el botón de reinicio del dispositivo una vez, o en algunas placas dos veces seguidas, mientras está conectado con un cable de datos (con un cable solo de carga no tiene puerto serie). Su cargador de arranque espera entonces unos 8 segundos la actualización. Vuelva a intentarlo con «Actualizar firmware».</translation>
    </message>
    <message>
        <source>(no description)</source>
        <translation>(sin descripción)</translation>
    </message>
    <message>
        <source>What to check:</source>
        <translation>Qué comprobar:</translation>
    </message>
    <message>
        <source>Serial ports present:</source>
        <translation>Puertos serie presentes:</translation>
    </message>
    <message>
        <source>No serial port was present during the wait.</source>
        <translation>No hubo ningún puerto serie durante la espera.</translation>
    </message>
    <message>
        <source>Serial ports seen during the wait:</source>
        <translation>Puertos serie vistos durante la espera:</translation>
    </message>
</context>
<context>
    <name>Download</name>
    <message>
        <source>Firmware &quot;%1&quot; has no download address</source>
        <translation>El firmware «%1» no tiene dirección de descarga</translation>
    </message>
    <message>
        <source>The download address of &quot;%1&quot; is not a valid URL: %2</source>
        <translation>La dirección de descarga de «%1» no es una URL válida: %2</translation>
    </message>
    <message>
        <source>The SHA-256 digest of &quot;%1&quot; is not text</source>
        <translation>El resumen SHA-256 de «%1» no es texto</translation>
    </message>
    <message>
        <source>Could not create the firmware file %1: %2</source>
        <translation>No se pudo crear el archivo de firmware %1: %2</translation>
    </message>
    <message>
        <source>Downloading %L1%</source>
        <translation>Descargando: %L1&#xa0;%</translation>
    </message>
    <message>
        <source>The server sent an invalid content-length: &quot;%1&quot;</source>
        <translation>El servidor envió un content-length no válido: «%1»</translation>
    </message>
    <message>
        <source>Could not read the firmware file %1: %2</source>
        <translation>No se pudo leer el archivo de firmware %1: %2</translation>
    </message>
    <message>
        <source>No firmware is selected</source>
        <translation>No hay ningún firmware seleccionado</translation>
    </message>
    <message>
        <source>Firmware &quot;%1&quot; is not in the catalogue</source>
        <translation>El firmware «%1» no está en el catálogo</translation>
    </message>
    <message>
        <source>Verifying firmware...</source>
        <translation>Verificando el firmware…</translation>
    </message>
    <message>
        <source>Firmware verification failed</source>
        <translation>La verificación del firmware ha fallado</translation>
    </message>
    <message>
        <source>Downloading firmware...</source>
        <translation>Descargando el firmware…</translation>
    </message>
    <message>
        <source>There is no folder for the firmware file: the program&apos;s own folder may not be written to, and the system names no cache folder for this user.</source>
        <translation>No hay ninguna carpeta para el archivo de firmware: no se puede escribir en la carpeta del programa y el sistema no indica ninguna carpeta de caché para este usuario.</translation>
    </message>
    <message>
        <source>The download address of &quot;%1&quot; is plain http, which does not protect the file on its way, and the catalogue gives no SHA-256 digest to check it against: it is not downloaded</source>
        <translation>La dirección de descarga de «%1» es http sin cifrar, que no protege el archivo por el camino, y el catálogo no da ningún resumen SHA-256 con el que comprobarlo: no se descarga</translation>
    </message>
    <message>
        <source>The download of &quot;%1&quot; is redirected from https to plain http (%2), which does not protect the file on its way, and the catalogue gives no SHA-256 digest to check it against: it is not downloaded</source>
        <translation>La descarga de «%1» se redirige de https a http sin cifrar (%2), que no protege el archivo por el camino, y el catálogo no da ningún resumen SHA-256 con el que comprobarlo: no se descarga</translation>
    </message>
    <message>
        <source>The server answered %1</source>
        <translation>El servidor respondió %1</translation>
    </message>
    <message>
        <source>Could not write the firmware file %1: %2. The firmware needs %3 of free space there.</source>
        <translation>No se pudo escribir el archivo de firmware %1: %2. El firmware necesita %3 de espacio libre allí.</translation>
    </message>
    <message>
        <source>Could not write the firmware file %1: %2, after %3 of the firmware. The server did not give its size.</source>
        <translation>No se pudo escribir el archivo de firmware %1: %2, después de %3 del firmware. El servidor no indicó su tamaño.</translation>
    </message>
</context>
<context>
    <name>Flash</name>
    <message>
        <source>The programmer stopped responding and was ended.</source>
        <translation>El programador dejó de responder y se detuvo.</translation>
    </message>
    <message>
        <source>The programmer ended abnormally.</source>
        <translation>El programador terminó de forma anómala.</translation>
    </message>
    <message>
        <source>The programmer failed with exit status %1.</source>
        <translation>El programador falló con el código de salida %1.</translation>
    </message>
    <message>
        <source>An antivirus program may have quarantined it: restore it, or unpack the updater again.</source>
        <translation>Puede que un antivirus lo haya puesto en cuarentena: restáurelo o vuelva a descomprimir el actualizador.</translation>
    </message>
    <message>
        <source>The programmer tool is missing: %1</source>
        <translation>Falta el programador: %1</translation>
    </message>
    <message>
        <source>The programmer tool cannot be run: %1</source>
        <translation>No se puede ejecutar el programador: %1</translation>
    </message>
    <message>
        <source>The programmer&apos;s configuration file is missing: %1</source>
        <translation>Falta el archivo de configuración del programador: %1</translation>
    </message>
    <message>
        <source>The programmer&apos;s configuration file cannot be read: %1</source>
        <translation>No se puede leer el archivo de configuración del programador: %1</translation>
    </message>
    <message>
        <source>Flashing firmware...</source>
        <translation>Grabando el firmware…</translation>
    </message>
</context>
<context>
    <name>HttpClient</name>
    <message>
        <source>Could not set up the request: %1</source>
        <translation>No se pudo preparar la solicitud: %1</translation>
    </message>
    <message>
        <source>The proxy server asks for a user name and password (HTTP %1). Give them in the https_proxy setting (http://user:password@proxy:port), or ask the network&apos;s administrator to let this program through.</source>
        <translation>El servidor proxy pide un nombre de usuario y una contraseña (HTTP %1). Indíquelos en el ajuste https_proxy (http://usuario:contraseña@proxy:puerto), o pida al administrador de la red que deje pasar este programa.</translation>
    </message>
    <message>
        <source>The proxy server refused the connection (HTTP %1).</source>
        <translation>El servidor proxy rechazó la conexión (HTTP %1).</translation>
    </message>
    <message>
        <source>Could not start a network request</source>
        <translation>No se pudo iniciar una solicitud de red</translation>
    </message>
    <message>
        <source>Could not start a network request: %1</source>
        <translation>No se pudo iniciar una solicitud de red: %1</translation>
    </message>
</context>
<context>
    <name>IntelHex</name>
    <message>
        <source>line %L1 is not an Intel HEX record</source>
        <translation>la línea %L1 no es un registro Intel HEX</translation>
    </message>
    <message>
        <source>line %L1 is cut short, or longer than its byte count says</source>
        <translation>la línea %L1 está cortada, o es más larga de lo que indica su número de bytes</translation>
    </message>
    <message>
        <source>line %L1 holds a record of type %2, which firmware for this device does not hold</source>
        <translation>la línea %L1 contiene un registro de tipo %2, que el firmware para este dispositivo no contiene</translation>
    </message>
    <message>
        <source>line %L1 has a wrong checksum</source>
        <translation>la línea %L1 tiene una suma de comprobación errónea</translation>
    </message>
    <message>
        <source>line %L1 follows the end record</source>
        <translation>la línea %L1 sigue al registro de fin</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>el archivo está vacío</translation>
    </message>
    <message>
        <source>the file ends without an end record: it may be cut short</source>
        <translation>el archivo termina sin registro de fin: puede que esté cortado</translation>
    </message>
    <message>
        <source>The downloaded file is not Intel HEX firmware: %1</source>
        <translation>El archivo descargado no es un firmware Intel HEX: %1</translation>
    </message>
    <message>
        <source>The firmware is larger than the device&apos;s 28 KiB application section: its data runs to %1, the section to %2</source>
        <translation>El firmware es más grande que la sección de aplicación de 28 KiB del dispositivo: sus datos llegan hasta %1, la sección hasta %2</translation>
    </message>
</context>
<context>
    <name>OutcomeBox</name>
    <message>
        <source>Recover</source>
        <translation>Recuperar</translation>
    </message>
    <message>
        <source>An interrupted update can leave the device without a working port: &quot;Recover&quot; waits for you to press its reset button, then writes the firmware.</source>
        <translation>Una actualización interrumpida puede dejar el dispositivo sin un puerto que funcione: «Recuperar» espera a que pulse su botón de reinicio y después graba el firmware.</translation>
    </message>
</context>
<context>
    <name>Ports</name>
    <message numerus="yes">
        <source>Press the reset button on your device (%Ln s)</source>
        <translation>
            <numerusform>Pulse el botón de reinicio de su dispositivo (%Ln s)</numerusform>
            <numerusform>Pulse el botón de reinicio de su dispositivo (%Ln s)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>The updater is already running</source>
        <translation>El actualizador ya se está ejecutando</translation>
    </message>
    <message>
        <source>Only one updater at a time can use the device. It may be running for another user of this computer.</source>
        <translation>Solo un actualizador a la vez puede usar el dispositivo. Puede que se esté ejecutando para otro usuario de este equipo.</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Could not load firmware list</source>
        <translation>No se pudo cargar la lista de firmware</translation>
    </message>
    <message>
        <source>Connect your Device</source>
        <translation>Conecte su dispositivo</translation>
    </message>
</context>
<context>
    <name>Update</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Device not detected</source>
        <translation>Dispositivo no detectado</translation>
    </message>
    <message>
        <source>Device detected on %1</source>
        <translation>Dispositivo detectado en %1</translation>
    </message>
    <message>
        <source>Entering bootloader...</source>
        <translation>Iniciando el cargador de arranque…</translation>
    </message>
    <message>
        <source>Bootloader on %1</source>
        <translation>Cargador de arranque en %1</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>Actualización completada</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Firmware updated successfully</source>
        <translation>El firmware se ha actualizado correctamente</translation>
    </message>
    <message>
        <source>No device entered its bootloader</source>
        <translation>Ningún dispositivo inició su cargador de arranque</translation>
    </message>
</context>
<context>
    <name>UpdaterWindow</name>
    <message>
        <source>Ready to update</source>
        <translation>Listo para actualizar</translation>
    </message>
    <message>
        <source>Korvane Firmware Updater</source>
        <translation>Actualizador de firmware de Korvane</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Update progress</source>
        <translation>Progreso de la actualización</translation>
    </message>
    <message>
        <source>Select firmware option</source>
        <translation>Seleccione un firmware</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>Actualizar firmware</translation>
    </message>
    <message>
        <source>Firmware Updater</source>
        <translation>Actualizador de firmware</translation>
    </message>
    <message>
        <source>Select Firmware</source>
        <translation>Seleccionar firmware</translation>
    </message>
    <message>
        <source>Do not disconnect device during update</source>
        <translation>No desconecte el dispositivo durante la actualización</translation>
    </message>
</context>
</TS>
