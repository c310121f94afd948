<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>Diagnosis</name>
    <message>
        <source>No serial ports are present.</source>
        <translation>Não há nenhuma porta serial.</translation>
    </message>
    <message>
        <source>- A data cable: a charge-only cable powers the device but gives it no serial port.</source>
        <translation>- Um cabo de dados: um cabo só de carga alimenta o dispositivo, mas não lhe dá uma porta serial.</translation>
    </message>
    <message>
        <source>- On Linux, the right to use the port: the korvane-updater package&apos;s udev rule gives it to the user at the seat (plug the device in again after installing), or join the dialout group and log in again.</source>
        <translation>- No Linux, a permissão para usar a porta: a regra udev do pacote korvane-updater a concede ao usuário conectado na estação (conecte o dispositivo de novo após a instalação), ou entre no grupo dialout e faça login novamente.</translation>
    </message>
    <message>
        <source>- In Device Manager, the device under &quot;Ports (COM &amp; LPT)&quot;: with a warning sign, or listed as an unknown device, its driver is missing.</source>
        <translation>- No Gerenciador de Dispositivos, o dispositivo em “Portas (COM e LPT)”: com um sinal de aviso, ou listado como dispositivo desconhecido, falta o driver dele.</translation>
    </message>
    <message>
        <source>This user may not open the port: the korvane-updater package&apos;s udev rule gives it to the user at the seat (plug the device in again after installing), or join the dialout group and log in again.</source>
        <translation>Este usuário não tem permissão para abrir a porta: a regra udev do pacote korvane-updater a concede ao usuário conectado na estação (conecte o dispositivo de novo após a instalação), ou entre no grupo dialout e faça login novamente.</translation>
    </message>
    <message>
        <source>Another program holds the port: ModemManager probes a new port for a few seconds (the korvane-updater package&apos;s udev rule keeps it away), or a serial monitor has it open. Close it, or wait a moment, and try again.</source>
        <translation>Outro programa está usando a porta: o ModemManager examina uma porta nova por alguns segundos (a regra udev do pacote korvane-updater o mantém afastado), ou um monitor serial está com ela aberta. Feche-o, ou aguarde um momento, e tente novamente.</translation>
    </message>
    <message>
        <source>Another program holds the port, such as a serial monitor or another firmware tool: close it and try again.</source>
        <translation>Outro programa está usando a porta, como um monitor serial ou outra ferramenta de firmware: feche-o e tente novamente.</translation>
    </message>
    <message>
        <source>The device did not answer as its bootloader does: its firmware may be broken, for instance by an update that was interrupted. &quot;Recover&quot; can still reach it: press it, then the reset button on the device.</source>
        <translation>O dispositivo não respondeu como o bootloader dele responde: o firmware pode estar danificado, por exemplo por uma atualização interrompida. “Recuperar” ainda consegue alcançá-lo: clique nele e depois aperte o botão de reset do dispositivo.</translation>
    </message>
    <message>
        <source>Press the reset button on the device once, or on some boards twice quickly, while it is connected with a data cable (a charge-only cable gives it no serial port). Its bootloader then waits about 8 seconds for the update. Try again with &quot;Update Firmware&quot;.</source>
        <translation>Aperte o botão de reset do dispositivo uma vez, ou em algumas placas duas vezes rapidamente, enquanto ele estiver conectado com um cabo de dados (um cabo só de carga não lhe dá porta serial). O bootloader então espera cerca de 8 segundos pela atualização. Tente novamente com “Atualizar firmware”.</translation>
    </message>
    <message>
        <source>(no description)</source>
        <translation>(sem descrição)</translation>
    </message>
    <message>
        <source>What to check:</source>
        <translation>O que verificar:</translation>
    </message>
    <message>
        <source>Serial ports present:</source>
        <translation>Portas seriais presentes:</translation>
    </message>
    <message>
        <source>No serial port was present during the wait.</source>
        <translation>Nenhuma porta serial esteve presente durante a espera.</translation>
    </message>
    <message>
        <source>Serial ports seen during the wait:</source>
        <translation>Portas seriais vistas durante a espera:</translation>
    </message>
</context>
<context>
    <name>Download</name>
    <message>
        <source>Firmware &quot;%1&quot; has no download address</source>
        <translation>O firmware “%1” não tem endereço de download</translation>
    </message>
    <message>
        <source>The download address of &quot;%1&quot; is not a valid URL: %2</source>
        <translation>O endereço de download de “%1” não é uma URL válida: %2</translation>
    </message>
    <message>
        <source>The SHA-256 digest of &quot;%1&quot; is not text</source>
        <translation>O hash SHA-256 de “%1” não é texto</translation>
    </message>
    <message>
        <source>Could not create the firmware file %1: %2</source>
        <translation>Não foi possível criar o arquivo de firmware %1: %2</translation>
    </message>
    <message>
        <source>Downloading %L1%</source>
        <translation>Baixando: %L1%</translation>
    </message>
    <message>
        <source>The server sent an invalid content-length: &quot;%1&quot;</source>
        <translation>O servidor enviou um content-length inválido: “%1”</translation>
    </message>
    <message>
        <source>Could not read the firmware file %1: %2</source>
        <translation>Não foi possível ler o arquivo de firmware %1: %2</translation>
    </message>
    <message>
        <source>No firmware is selected</source>
        <translation>Nenhum firmware selecionado</translation>
    </message>
    <message>
        <source>Firmware &quot;%1&quot; is not in the catalogue</source>
        <translation>O firmware “%1” não está no catálogo</translation>
    </message>
    <message>
        <source>Verifying firmware...</source>
        <translation>Verificando o firmware…</translation>
    </message>
    <message>
        <source>Firmware verification failed</source>
        <translation>Falha na verificação do firmware</translation>
    </message>
    <message>
        <source>Downloading firmware...</source>
        <translation>Baixando o firmware…</translation>
    </message>
    <message>
        <source>There is no folder for the firmware file: the program&apos;s own folder may not be written to, and the system names no cache folder for this user.</source>
        <translation>Não há pasta para o arquivo de firmware: a pasta do programa não aceita gravação, e o sistema não indica nenhuma pasta de cache para este usuário.</translation>
    </message>
    <message>
        <source>The download address of &quot;%1&quot; is plain http, which does not protect the file on its way, and the catalogue gives no SHA-256 digest to check it against: it is not downloaded</source>
        <translation>O endereço de download de “%1” é http simples, que não protege o arquivo no caminho, e o catálogo não informa nenhum hash SHA-256 para conferi-lo: ele não será baixado</translation>
    </message>
    <message>
        <source>The download of &quot;%1&quot; is redirected from https to plain http (%2), which does not protect the file on its way, and the catalogue gives no SHA-256 digest to check it against: it is not downloaded</source>
        <translation>O download de “%1” é redirecionado de https para http simples (%2), que não protege o arquivo no caminho, e o catálogo não informa nenhum hash SHA-256 para conferi-lo: ele não será baixado</translation>
    </message>
    <message>
        <source>The server answered %1</source>
        <translation>O servidor respondeu %1</translation>
    </message>
    <message>
        <source>Could not write the firmware file %1: %2. The firmware needs %3 of free space there.</source>
        <translation>Não foi possível gravar o arquivo de firmware %1: %2. O firmware precisa de %3 de espaço livre ali.</translation>
    </message>
    <message>
        <source>Could not write the firmware file %1: %2, after %3 of the firmware. The server did not give its size.</source>
        <translation>Não foi possível gravar o arquivo de firmware %1: %2, depois de %3 do firmware. O servidor não informou o tamanho dele.</translation>
    </message>
</context>
<context>
    <name>Flash</name>
    <message>
        <source>The programmer stopped responding and was ended.</source>
        <translation>O programador parou de responder e foi encerrado.</translation>
    </message>
    <message>
        <source>The programmer ended abnormally.</source>
        <translation>O programador foi encerrado de forma anormal.</translation>
    </message>
    <message>
        <source>The programmer failed with exit status %1.</source>
        <translation>O programador falhou com o código de saída %1.</translation>
    </message>
    <message>
        <source>An antivirus program may have quarantined it: restore it, or unpack the updater again.</source>
        <translation>Talvez um antivírus o tenha colocado em quarentena: restaure-o ou descompacte o atualizador novamente.</translation>
    </message>
    <message>
        <source>The programmer tool is missing: %1</source>
        <translation>O programador não foi encontrado: %1</translation>
    </message>
    <message>
        <source>The programmer tool cannot be run: %1</source>
        <translation>O programador não pode ser executado: %1</translation>
    </message>
    <message>
        <source>The programmer&apos;s configuration file is missing: %1</source>
        <translation>O arquivo de configuração do programador não foi encontrado: %1</translation>
    </message>
    <message>
        <source>The programmer&apos;s configuration file cannot be read: %1</source>
        <translation>O arquivo de configuração do programador não pode ser lido: %1</translation>
    </message>
    <message>
        <source>Flashing firmware...</source>
        <translation>Gravando o firmware…</translation>
    </message>
</context>
<context>
    <name>HttpClient</name>
    <message>
        <source>Could not set up the request: %1</source>
        <translation>Não foi possível preparar a solicitação: %1</translation>
    </message>
    <message>
        <source>The proxy server asks for a user name and password (HTTP %1). Give them in the https_proxy setting (http://user:password@proxy:port), or ask the network&apos;s administrator to let this program through.</source>
        <translation>O servidor proxy pede um nome de usuário e uma senha (HTTP %1). Informe-os na configuração https_proxy (http://usuario:senha@proxy:porta) ou peça ao administrador da rede para liberar este programa.</translation>
    </message>
    <message>
        <source>The proxy server refused the connection (HTTP %1).</source>
        <translation>O servidor proxy recusou a conexão (HTTP %1).</translation>
    </message>
    <message>
        <source>Could not start a network request</source>
        <translation>Não foi possível iniciar uma solicitação de rede</translation>
    </message>
    <message>
        <source>Could not start a network request: %1</source>
        <translation>Não foi possível iniciar uma solicitação de rede: %1</translation>
    </message>
</context>
<context>
    <name>IntelHex</name>
    <message>
        <source>line %L1 is not an Intel HEX record</source>
        <translation>a linha %L1 não é um registro Intel HEX</translation>
    </message>
    <message>
        <source>line %L1 is cut short, or longer than its byte count says</source>
        <translation>a linha %L1 está cortada, ou é mais longa do que indica sua contagem de bytes</translation>
    </message>
    <message>
        <source>line %L1 holds a record of type %2, which firmware for this device does not hold</source>
        <translation>a linha %L1 contém um registro do tipo %2, que o firmware para este dispositivo não contém</translation>
    </message>
    <message>
        <source>line %L1 has a wrong checksum</source>
        <translation>a linha %L1 tem uma soma de verificação errada</translation>
    </message>
    <message>
        <source>line %L1 follows the end record</source>
        <translation>a linha %L1 vem depois do registro de fim</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>o arquivo está vazio</translation>
    </message>
    <message>
        <source>the file ends without an end record: it may be cut short</source>
        <translation>o arquivo termina sem registro de fim: ele pode estar cortado</translation>
    </message>
    <message>
        <source>The downloaded file is not Intel HEX firmware: %1</source>
        <translation>O arquivo baixado não é um firmware Intel HEX: %1</translation>
    </message>
    <message>
        <source>The firmware is larger than the device&apos;s 28 KiB application section: its data runs to %1, the section to %2</source>
        <translation>O firmware é maior que a seção de aplicação de 28 KiB do dispositivo: seus dados vão até %1, e a seção até %2</translation>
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
        <translation>Uma atualização interrompida pode deixar o dispositivo sem uma porta que funcione: “Recuperar” espera você apertar o botão de reset dele e então grava o firmware.</translation>
    </message>
</context>
<context>
    <name>Ports</name>
    <message numerus="yes">
        <source>Press the reset button on your device (%Ln s)</source>
        <translation>
            <numerusform>Aperte o botão de reset do seu dispositivo (%Ln s)</numerusform>
            <numerusform>Aperte o botão de reset do seu dispositivo (%Ln s)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>The updater is already running</source>
        <translation>O atualizador já está em execução</translation>
    </message>
    <message>
        <source>Only one updater at a time can use the device. It may be running for another user of this computer.</source>
        <translation>Só um atualizador por vez pode usar o dispositivo. Ele pode estar em execução para outro usuário deste computador.</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Could not load firmware list</source>
        <translation>Não foi possível carregar a lista de firmwares</translation>
    </message>
    <message>
        <source>Connect your Device</source>
        <translation>Conecte seu dispositivo</translation>
    </message>
</context>
<context>
    <name>Update</name>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>Device not detected</source>
        <translation>Dispositivo não detectado</translation>
    </message>
    <message>
        <source>Device detected on %1</source>
        <translation>Dispositivo detectado em %1</translation>
    </message>
    <message>
        <source>Entering bootloader...</source>
        <translation>Entrando no bootloader…</translation>
    </message>
    <message>
        <source>Bootloader on %1</source>
        <translation>Bootloader em %1</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>Atualização concluída</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Sucesso</translation>
    </message>
    <message>
        <source>Firmware updated successfully</source>
        <translation>Firmware atualizado com sucesso</translation>
    </message>
    <message>
        <source>No device entered its bootloader</source>
        <translation>Nenhum dispositivo entrou no bootloader</translation>
    </message>
</context>
<context>
    <name>UpdaterWindow</name>
    <message>
        <source>Ready to update</source>
        <translation>Pronto para atualizar</translation>
    </message>
    <message>
        <source>Korvane Firmware Updater</source>
        <translation>Atualizador de Firmware Korvane</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Update progress</source>
        <translation>Progresso da atualização</translation>
    </message>
    <message>
        <source>Select firmware option</source>
        <translation>Selecione um firmware</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>Atualizar firmware</translation>
    </message>
    <message>
        <source>Firmware Updater</source>
        <translation>Atualizador de Firmware</translation>
    </message>
    <message>
        <source>Select Firmware</source>
        <translation>Selecionar firmware</translation>
    </message>
    <message>
        <source>Do not disconnect device during update</source>
        <translation>Não desconecte o dispositivo durante a atualização</translation>
    </message>
</context>
</TS>
