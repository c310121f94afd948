<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>Diagnosis</name>
    <message>
        <source>No serial ports are present.</source>
        <translation>シリアルポートがありません。</translation>
    </message>
    <message>
        <source>- A data cable: a charge-only cable powers the device but gives it no serial port.</source>
        <translation>- データ通信用ケーブル: 充電専用ケーブルではデバイスに給電されますが、シリアルポートは現れません。</translation>
    </message>
    <message>
        <source>- On Linux, the right to use the port: the korvane-updater package&apos;s udev rule gives it to the user at the seat (plug the device in again after installing), or join the dialout group and log in again.</source>
        <translation>- Linux では、ポートを使う権限: korvane-updater パッケージの udev ルールが、その席でログインしているユーザーに権限を与えます（インストール後にデバイスを接続し直してください）。または dialout グループに参加して、ログインし直してください。</translation>
    </message>
    <message>
        <source>- In Device Manager, the device under &quot;Ports (COM &amp; LPT)&quot;: with a warning sign, or listed as an unknown device, its driver is missing.</source>
        <translation>- デバイス マネージャーの「ポート (COM と LPT)」にあるデバイス: 警告マークが付いているか、不明なデバイスとして表示される場合は、ドライバーがありません。</translation>
    </message>
    <message>
        <source>This user may not open the port: the korvane-updater package&apos;s udev rule gives it to the user at the seat (plug the device in again after installing), or join the dialout group and log in again.</source>
        <translation>このユーザーにはポートを開く権限がありません。korvane-updater パッケージの udev ルールが、その席でログインしているユーザーに権限を与えます（インストール後にデバイスを接続し直してください）。または dialout グループに参加して、ログインし直してください。</translation>
    </message>
    <message>
        <source>Another program holds the port: ModemManager probes a new port for a few seconds (the korvane-updater package&apos;s udev rule keeps it away), or a serial monitor has it open. Close it, or wait a moment, and try again.</source>
        <translation>別のプログラムがポートを使用しています。ModemManager が新しいポートを数秒間調べているか（korvane-updater パッケージの udev ルールで防げます）、シリアルモニターが開いています。そのプログラムを閉じるか少し待ってから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Another program holds the port, such as a serial monitor or another firmware tool: close it and try again.</source>
        <translation>シリアルモニターや別のファームウェア ツールなど、別のプログラムがポートを使用しています。そのプログラムを閉じて、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The device did not answer as its bootloader does: its firmware may be broken, for instance by an update that was interrupted. &quot;Recover&quot; can still reach it: press it, then the reset button on the device.</source>
        <translation>デバイスがブートローダーとして応答しませんでした。更新の中断などで、ファームウェアが壊れている可能性があります。「復旧」ならまだ書き込めます。「復旧」をクリックしてから、デバイスのリセットボタンを押してください。</translation>
    </message>
    <message>
        <source>Press the reset button on the device once, or on some boards twice quickly, while it is connected with a data cable (a charge-only cable gives it no serial port). Its bootloader then waits about 8 seconds for the update. Try again with &quot;Update Firmware&quot;.</source>
        <translation>データ通信用ケーブルで接続したまま、デバイスのリセットボタンを 1 回押してください（ボードによってはすばやく 2 回）。充電専用ケーブルではシリアルポートが現れません。ブートローダーはその後約 8 秒間、更新を待ちます。「ファームウェアを更新」でもう一度お試しください。</translation>
    </message>
    <message>
        <source>(no description)</source>
        <translation>（説明なし）</translation>
    </message>
    <message>
        <source>What to check:</source>
        <translation>確認すること:</translation>
    </message>
    <message>
        <source>Serial ports present:</source>
        <translation>存在するシリアルポート:</translation>
    </message>
    <message>
        <source>No serial port was present during the wait.</source>
        <translation>待機中、シリアルポートはありませんでした。</translation>
    </message>
    <message>
        <source>Serial ports seen during the wait:</source>
        <translation>待機中に見つかったシリアルポート:</translation>
    </message>
</context>
<context>
    <name>Download</name>
    <message>
        <source>Firmware &quot;%1&quot; has no download address</source>
        <translation>ファームウェア「%1」にはダウンロード先がありません</translation>
    </message>
    <message>
        <source>The download address of &quot;%1&quot; is not a valid URL: %2</source>
        <translation>「%1」のダウンロード先は有効な URL ではありません: %2</translation>
    </message>
    <message>
        <source>The SHA-256 digest of &quot;%1&quot; is not text</source>
        <translation>「%1」の SHA-256 ダイジェストがテキストではありません</translation>
    </message>
    <message>
        <source>Could not create the firmware file %1: %2</source>
        <translation>ファームウェア ファイル %1 を作成できませんでした: %2</translation>
    </message>
    <message>
        <source>Downloading %L1%</source>
        <translation>ダウンロード中: %L1%</translation>
    </message>
    <message>
        <source>The server sent an invalid content-length: &quot;%1&quot;</source>
        <translation>サーバーから無効な content-length が送られました: 「%1」</translation>
    </message>
    <message>
        <source>Could not read the firmware file %1: %2</source>
        <translation>ファームウェア ファイル %1 を読み込めませんでした: %2</translation>
    </message>
    <message>
        <source>No firmware is selected</source>
        <translation>ファームウェアが選択されていません</translation>
    </message>
    <message>
        <source>Firmware &quot;%1&quot; is not in the catalogue</source>
        <translation>ファームウェア「%1」はカタログにありません</translation>
    </message>
    <message>
        <source>Verifying firmware...</source>
        <translation>ファームウェアを検証しています…</translation>
    </message>
    <message>
        <source>Firmware verification failed</source>
        <translation>ファームウェアの検証に失敗しました</translation>
    </message>
    <message>
        <source>Downloading firmware...</source>
        <translation>ファームウェアをダウンロードしています…</translation>
    </message>
    <message>
        <source>There is no folder for the firmware file: the program&apos;s own folder may not be written to, and the system names no cache folder for this user.</source>
        <translation>ファームウェア ファイルを置くフォルダーがありません。プログラムのフォルダーには書き込めず、このユーザーのキャッシュ フォルダーもシステムから得られません。</translation>
    </message>
    <message>
        <source>The download address of &quot;%1&quot; is plain http, which does not protect the file on its way, and the catalogue gives no SHA-256 digest to check it against: it is not downloaded</source>
        <translation>「%1」のダウンロード アドレスは暗号化されていない http で、途中でファイルが保護されません。カタログには照合に使う SHA-256 ダイジェストもないため、ダウンロードしません</translation>
    </message>
    <message>
        <source>The download of &quot;%1&quot; is redirected from https to plain http (%2), which does not protect the file on its way, and the catalogue gives no SHA-256 digest to check it against: it is not downloaded</source>
        <translation>「%1」のダウンロードは https から暗号化されていない http (%2) へリダイレクトされ、途中でファイルが保護されません。カタログには照合に使う SHA-256 ダイジェストもないため、ダウンロードしません</translation>
    </message>
    <message>
        <source>The server answered %1</source>
        <translation>サーバーの応答: %1</translation>
    </message>
    <message>
        <source>Could not write the firmware file %1: %2. The firmware needs %3 of free space there.</source>
        <translation>ファームウェア ファイル %1 に書き込めませんでした: %2。ファームウェアにはそこに %3 の空き容量が必要です。</translation>
    </message>
    <message>
        <source>Could not write the firmware file %1: %2, after %3 of the firmware. The server did not give its size.</source>
        <translation>ファームウェア ファイル %1 に書き込めませんでした: %2 (ファームウェアの %3 を書き込んだ後)。サーバーはそのサイズを示していません。</translation>
    </message>
</context>
<context>
    <name>Flash</name>
    <message>
        <source>The programmer stopped responding and was ended.</source>
        <translation>書き込みツールが応答しなくなったため、終了しました。</translation>
    </message>
    <message>
        <source>The programmer ended abnormally.</source>
        <translation>書き込みツールが異常終了しました。</translation>
    </message>
    <message>
        <source>The programmer failed with exit status %1.</source>
        <translation>書き込みツールが終了コード %1 で失敗しました。</translation>
    </message>
    <message>
        <source>An antivirus program may have quarantined it: restore it, or unpack the updater again.</source>
        <translation>ウイルス対策ソフトが検疫した可能性があります。復元するか、アップデーターをもう一度展開してください。</translation>
    </message>
    <message>
        <source>The programmer tool is missing: %1</source>
        <translation>書き込みツールが見つかりません: %1</translation>
    </message>
    <message>
        <source>The programmer tool cannot be run: %1</source>
        <translation>書き込みツールを実行できません: %1</translation>
    </message>
    <message>
        <source>The programmer&apos;s configuration file is missing: %1</source>
        <translation>書き込みツールの設定ファイルが見つかりません: %1</translation>
    </message>
    <message>
        <source>The programmer&apos;s configuration file cannot be read: %1</source>
        <translation>書き込みツールの設定ファイルを読み込めません: %1</translation>
    </message>
    <message>
        <source>Flashing firmware...</source>
        <translation>ファームウェアを書き込んでいます…</translation>
    </message>
</context>
<context>
    <name>HttpClient</name>
    <message>
        <source>Could not set up the request: %1</source>
        <translation>リクエストを準備できませんでした: %1</translation>
    </message>
    <message>
        <source>The proxy server asks for a user name and password (HTTP %1). Give them in the https_proxy setting (http://user:password@proxy:port), or ask the network&apos;s administrator to let this program through.</source>
        <translation>プロキシ サーバーがユーザー名とパスワードを求めています (HTTP %1)。https_proxy の設定 (http://ユーザー名:パスワード@プロキシ:ポート) で指定するか、ネットワーク管理者にこのプログラムの通信を許可するよう依頼してください。</translation>
    </message>
    <message>
        <source>The proxy server refused the connection (HTTP %1).</source>
        <translation>プロキシ サーバーが接続を拒否しました (HTTP %1)。</translation>
    </message>
    <message>
        <source>Could not start a network request</source>
        <translation>ネットワーク リクエストを開始できませんでした</translation>
    </message>
    <message>
        <source>Could not start a network request: %1</source>
        <translation>ネットワーク リクエストを開始できませんでした: %1</translation>
    </message>
</context>
<context>
    <name>IntelHex</name>
    <message>
        <source>line %L1 is not an Intel HEX record</source>
        <translation>%L1 行目は Intel HEX のレコードではありません</translation>
    </message>
    <message>
        <source>line %L1 is cut short, or longer than its byte count says</source>
        <translation>%L1 行目が途中で切れているか、バイト数の指定より長くなっています</translation>
    </message>
    <message>
        <source>line %L1 holds a record of type %2, which firmware for this device does not hold</source>
        <translation>%L1 行目にはこのデバイス用のファームウェアにはない種類 %2 のレコードがあります</translation>
    </message>
    <message>
        <source>line %L1 has a wrong checksum</source>
        <translation>%L1 行目のチェックサムが正しくありません</translation>
    </message>
    <message>
        <source>line %L1 follows the end record</source>
        <translation>%L1 行目が終了レコードの後にあります</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>ファイルが空です</translation>
    </message>
    <message>
        <source>the file ends without an end record: it may be cut short</source>
        <translation>ファイルが終了レコードなしで終わっています。途中で切れている可能性があります</translation>
    </message>
    <message>
        <source>The downloaded file is not Intel HEX firmware: %1</source>
        <translation>ダウンロードしたファイルは Intel HEX のファームウェアではありません: %1</translation>
    </message>
    <message>
        <source>The firmware is larger than the device&apos;s 28 KiB application section: its data runs to %1, the section to %2</source>
        <translation>ファームウェアがデバイスの 28 KiB のアプリケーション領域より大きくなっています。データは %1 まであり、領域は %2 までです</translation>
    </message>
</context>
<context>
    <name>OutcomeBox</name>
    <message>
        <source>Recover</source>
        <translation>復旧</translation>
    </message>
    <message>
        <source>An interrupted update can leave the device without a working port: &quot;Recover&quot; waits for you to press its reset button, then writes the firmware.</source>
        <translation>更新が中断されると、デバイスのポートが使えなくなることがあります。「復旧」はリセットボタンが押されるのを待ってから、ファームウェアを書き込みます。</translation>
    </message>
</context>
<context>
    <name>Ports</name>
    <message numerus="yes">
        <source>Press the reset button on your device (%Ln s)</source>
        <translation>
            <numerusform>デバイスのリセットボタンを押してください（残り %Ln 秒）</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>The updater is already running</source>
        <translation>アップデーターはすでに実行中です</translation>
    </message>
    <message>
        <source>Only one updater at a time can use the device. It may be running for another user of this computer.</source>
        <translation>デバイスを使えるアップデーターは一度に 1 つだけです。このコンピューターの別のユーザーのために実行中かもしれません。</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Could not load firmware list</source>
        <translation>ファームウェアの一覧を読み込めませんでした</translation>
    </message>
    <message>
        <source>Connect your Device</source>
        <translation>デバイスを接続してください</translation>
    </message>
</context>
<context>
    <name>Update</name>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Device not detected</source>
        <translation>デバイスが見つかりません</translation>
    </message>
    <message>
        <source>Device detected on %1</source>
        <translation>%1 でデバイスを検出しました</translation>
    </message>
    <message>
        <source>Entering bootloader...</source>
        <translation>ブートローダーに切り替えています…</translation>
    </message>
    <message>
        <source>Bootloader on %1</source>
        <translation>ブートローダー: %1</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>更新が完了しました</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Firmware updated successfully</source>
        <translation>ファームウェアを更新しました</translation>
    </message>
    <message>
        <source>No device entered its bootloader</source>
        <translation>ブートローダーに切り替わったデバイスはありません</translation>
    </message>
</context>
<context>
    <name>UpdaterWindow</name>
    <message>
        <source>Ready to update</source>
        <translation>更新の準備ができました</translation>
    </message>
    <message>
        <source>Korvane Firmware Updater</source>
        <translation>Korvane ファームウェア アップデーター</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Update progress</source>
        <translation>更新の進行状況</translation>
    </message>
    <message>
        <source>Select firmware option</source>
        <translation>ファームウェアを選択してください</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>ファームウェアを更新</translation>
    </message>
    <message>
        <source>Firmware Updater</source>
        <translation>ファームウェア アップデーター</translation>
    </message>
    <message>
        <source>Select Firmware</source>
        <translation>ファームウェアの選択</translation>
    </message>
    <message>
        <source>Do not disconnect device during update</source>
        <translation>更新中はデバイスを取り外さないでください</translation>
    </message>
</context>
</TS>
