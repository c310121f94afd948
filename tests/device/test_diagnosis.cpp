/*
 * Tests the functions that turn a failed device step into text for the user, feeding them error
 * output and port lists and checking only the words they must or must not contain.
 * no_device_details lists the ports present, a blank line, then platform-specific causes.
 * port_open_hint reads avrdude's open failure against the platform's refusal wording and returns a
 * one-line hint or nothing. programmer_hint prefers that port hint and otherwise gives a hint for
 * a device that did not answer as its bootloader. no_bootloader_details gives reset advice, a
 * blank line, then the ports seen during the wait.
 */
#include "device/diagnosis.h"

#include <QTest>

using Ports = std::vector<PortInfo>;
// These three types must be registered with the meta-type system, or QTest::addColumn and QFETCH
// cannot carry them through the data rows.
Q_DECLARE_METATYPE(Ports)
Q_DECLARE_METATYPE(Platform)
Q_DECLARE_METATYPE(RefusalWords)

namespace {

// avrdude 7.1's standard error when open() of the port fails, word for word
// (a pty made unreadable, one held with TIOCEXCL, one missing).
QString avrdude_open_failure(const QString& port, const QString& reason) {
    // The port fills both %1 places: .arg(port, reason) replaces %1 in the first two lines and %2
    // with the reason, so "/dev/ttyACM0" and "Permission denied" give "cannot open port
    // /dev/ttyACM0: Permission denied".
    return QString("avrdude OS error: cannot open port %1: %2\n"
                   "avrdude error: unable to open programmer avr109 on port %1\n"
                   "\n"
                   "avrdude done.  Thank you.\n"
                   "\n")
        .arg(port, reason);
}

// avrdude 7.1 on Windows: FormatMessage's text ends in CR LF.
QString windows_open_failure(const QString& reason) {
    // Only the first line ends in CR LF and names the port as \\.\COM5, while the next line names
    // plain COM5, so a match must tolerate both forms.
    return QString("avrdude.exe error: cannot open port \\\\.\\COM5: %1\r\n"
                   "avrdude.exe error: unable to open programmer avr109 on port COM5\n"
                   "\n"
                   "avrdude.exe done.  Thank you.\n"
                   "\n")
        .arg(reason);
}

// The platform's own wording for the two refusals; port_open_hint is given these words rather than
// holding fixed text, so the same parser serves any language.
const RefusalWords LINUX_WORDS{.no_permission = "Permission denied",
                               .busy = "Device or resource busy"};
// Windows rows supply only a busy wording, and the rows below expect "Access is denied." to
// produce the another-program hint rather than a permission one.
const RefusalWords ENGLISH_WINDOWS{.no_permission = {}, .busy = "Access is denied."};
// Same refusal in German: the rows using it expect the same hint as English, so matching must go
// by the words passed in.
const RefusalWords GERMAN_WINDOWS{.no_permission = {}, .busy = "Zugriff verweigert"};

} // namespace

class TestDiagnosis : public QObject {
    Q_OBJECT

  private slots:
    void no_device_details_data() {
        QTest::addColumn<Ports>("ports");
        QTest::addColumn<Platform>("platform");
        QTest::addColumn<QStringList>("seen");  // the lines before the first blank one
        QTest::addColumn<QStringList>("named"); // words the causes name
        QTest::addColumn<QStringList>("unnamed");
        const QStringList linux_words{"charge-only", "dialout", "udev rule"};
        const QStringList windows_words{"charge-only", "Device Manager", "driver"};
        // With no ports on Linux, the causes must name the cable, the dialout group and a udev
        // rule, and never the Windows Device Manager.
        QTest::newRow("no ports, Linux")
            << Ports{} << Platform::Linux << QStringList{"No serial ports are present."}
            << linux_words << QStringList{"Device Manager"};
        QTest::newRow("no ports, Windows")
            << Ports{} << Platform::Windows << QStringList{"No serial ports are present."}
            << windows_words << QStringList{"dialout", "udev"};
        // Descriptions are printed as given, including non-ASCII text; a port with a USB id gets
        // it appended in parentheses as two lowercase hex numbers joined by a colon.
        QTest::newRow("ports that do not match, Windows")
            << Ports{{"COM1", "Kommunikationsanschluss"},
                     {"COM4", "Silicon Labs CP210x USB to UART Bridge", UsbId{0x10c4, 0xea60}},
                     {"COM9", "Serielles USB-Gerät", UsbId{0x0403, 0x6001}}}
            << Platform::Windows
            << QStringList{"Serial ports present:", "  COM1: Kommunikationsanschluss",
                           "  COM4: Silicon Labs CP210x USB to UART Bridge (USB 10c4:ea60)",
                           "  COM9: Serielles USB-Gerät (USB 0403:6001)"}
            << windows_words << QStringList{"dialout"};
        // An empty description is printed as "(no description)" so that every port line has text
        // after the colon.
        QTest::newRow("ports that do not match, Linux")
            << Ports{{"/dev/ttyS0", ""}, {"/dev/ttyUSB0", "arduino uno", UsbId{0x2341, 0x0043}}}
            << Platform::Linux
            << QStringList{"Serial ports present:", "  /dev/ttyS0: (no description)",
                           "  /dev/ttyUSB0: arduino uno (USB 2341:0043)"}
            << linux_words << QStringList{"Device Manager"};
        // On a platform that is neither Linux nor Windows, only the cable cause can be named, so
        // no Linux or Windows terms may appear anywhere.
        QTest::newRow("another system: the cable only")
            << Ports{} << Platform::Other << QStringList{"No serial ports are present."}
            << QStringList{"charge-only"} << QStringList{"dialout", "Device Manager"};
    }
    void no_device_details() {
        QFETCH(Ports, ports);
        QFETCH(Platform, platform);
        QFETCH(QStringList, seen);
        QFETCH(QStringList, named);
        QFETCH(QStringList, unnamed);
        // The expected layout is the header lines, one blank line, "What to check:" and then the
        // causes.
        const QString details = ::no_device_details(ports, platform);
        const QStringList lines = details.split('\n');
        // The first blank line splits the ports seen from the causes; the check compares
        // everything before it with the row's "seen" list.
        const qsizetype blank = lines.indexOf(QString());
        QCOMPARE(lines.first(blank), seen);
        const QStringList causes = lines.sliced(blank + 1);
        QCOMPARE(causes.first(), "What to check:");
        // Two or three lines means the heading plus one or two causes, so several named words,
        // such as dialout and udev rule, must share a line.
        QVERIFY2(causes.size() >= 2 && causes.size() <= 3, qPrintable(details));
        for (const QString& word : named)
            QVERIFY2(causes.join('\n').contains(word), qPrintable(word));
        for (const QString& word : unnamed)
            QVERIFY2(!details.contains(word), qPrintable(word));
    }

    void port_open_hint_data() {
        QTest::addColumn<QString>("errors");
        QTest::addColumn<Platform>("platform");
        QTest::addColumn<RefusalWords>("words");
        QTest::addColumn<QStringList>("named"); // empty: no hint
        const QStringList permission{"dialout", "udev rule"};
        const QStringList linux_busy{"ModemManager", "another program"};
        QTest::newRow("Linux: no permission")
            << avrdude_open_failure("/dev/ttyACM0", "Permission denied") << Platform::Linux
            << LINUX_WORDS << permission;
        QTest::newRow("Linux: held by another program")
            << avrdude_open_failure("/dev/ttyACM0", "Device or resource busy") << Platform::Linux
            << LINUX_WORDS << linux_busy;
        // The older avrdude wording "ser_open(): can't open device" must be recognised as the same
        // permission refusal.
        QTest::newRow("Linux: avrdude before 7.1")
            << "avrdude: ser_open(): can't open device \"/dev/ttyACM0\": Permission denied\n"
            << Platform::Linux << LINUX_WORDS << permission;
        // A port that does not exist is no refusal, so no hint is expected.
        QTest::newRow("Linux: port missing")
            << avrdude_open_failure("/dev/ttyACM1", "No such file or directory") << Platform::Linux
            << LINUX_WORDS << QStringList{};
        // The refusal here is for the input file, not the port, so the match must tie the reason
        // to the port phrase, not just find "Permission denied".
        QTest::newRow("Linux: the firmware file refused, not the port")
            << "avrdude OS error: cannot open input file /opt/u/firmware.hex: Permission denied\n"
            << Platform::Linux << LINUX_WORDS << QStringList{};
        QTest::newRow("Linux: another failure")
            << "avrdude error: expected signature for ATmega32U4 is 1E 95 87\n"
            << Platform::Linux << LINUX_WORDS << QStringList{};
        // Empty output gives an empty hint.
        QTest::newRow("nothing said") << "" << Platform::Linux << LINUX_WORDS << QStringList{};
        QTest::newRow("Windows, English: held by another program")
            << windows_open_failure("Access is denied.") << Platform::Windows << ENGLISH_WINDOWS
            << QStringList{"another program"};
        QTest::newRow("Windows, German: held by another program")
            << windows_open_failure("Zugriff verweigert") << Platform::Windows << GERMAN_WINDOWS
            << QStringList{"another program"};
        // On Windows a missing port also gives nothing: only the busy wording leads to a hint.
        QTest::newRow("Windows: port missing")
            << windows_open_failure("The system cannot find the file specified.")
            << Platform::Windows << ENGLISH_WINDOWS << QStringList{};
    }
    void port_open_hint() {
        QFETCH(QString, errors);
        QFETCH(Platform, platform);
        QFETCH(RefusalWords, words);
        QFETCH(QStringList, named);
        const QString hint = ::port_open_hint(errors, platform, words);
        if (named.isEmpty()) {
            QVERIFY2(hint.isEmpty(), qPrintable(hint));
            return;
        }
        // The hint must fit on one line; the avrdude tests also require details without a newline.
        QVERIFY(!hint.contains('\n')); // one line
        for (const QString& word : named)
            QVERIFY2(hint.contains(word, Qt::CaseInsensitive), qPrintable(hint));
        // A Windows hint must not name the Linux service that can hold a port.
        if (platform == Platform::Windows)
            QVERIFY2(!hint.contains("ModemManager"), qPrintable(hint));
    }

    // What explains a failed write: a refused port first, else a device that
    // did not answer as its bootloader.
    void programmer_hint_data() {
        QTest::addColumn<QString>("errors");
        QTest::addColumn<QStringList>("named"); // empty: no hint
        // Every no-answer hint must name the silence, the "Recover" action and the reset button.
        const QStringList no_answer{"did not answer", "\"Recover\"", "reset button"};
        // avrdude 7.1 on a port where the firmware, not the bootloader, listens.
        QTest::newRow("programmer is not responding")
            << "avrdude error: programmer is not responding\n"
               "avrdude error: programmer did not respond to command: leave prog mode\n"
               "avrdude error: programmer is not responding\n"
               "avrdude error: programmer did not respond to command: exit bootloader\n\n"
               "avrdude done.  Thank you.\n\n"
            << no_answer;
        // The pre-7.1 message carries a function prefix, so matching must look for the phrase
        // "programmer is not responding" rather than a whole line.
        QTest::newRow("avrdude before 7.1")
            << "avrdude: butterfly_recv(): programmer is not responding\n"
            << no_answer;
        // A signature of all zeros, like all ones below, counts as no answer; the two rows differ
        // in "Device" versus "device", so case must not matter.
        QTest::newRow("signature of zeros") << "avrdude: Device signature = 0x000000\n"
                                               "avrdude error: Yikes!  Invalid device signature.\n"
                                            << no_answer;
        QTest::newRow("signature of ones") << "avrdude: device signature = 0xFFFFFF\n"
                                              "avrdude error: Yikes!  Invalid device signature.\n"
                                           << no_answer;
        // A real signature of a different part is a wrong device rather than a silent one, so no
        // hint is given.
        QTest::newRow("another part's signature")
            << "avrdude: Device signature = 0x1e950f (probably m328p)\n"
               "avrdude error: expected signature for ATmega32U4 is 1E 95 87\n"
            << QStringList{};
        // A refused port takes precedence: with Linux words the permission hint naming dialout is
        // expected instead of the no-answer one.
        QTest::newRow("port refused")
            << avrdude_open_failure("/dev/ttyACM0", "Permission denied") << QStringList{"dialout"};
        QTest::newRow("verification mismatch") << "avrdude error: verification mismatch\n"
                                               << QStringList{};
        QTest::newRow("nothing said") << "" << QStringList{};
    }
    void programmer_hint() {
        QFETCH(QString, errors);
        QFETCH(QStringList, named);
        const QString hint = ::programmer_hint(errors, Platform::Linux, LINUX_WORDS);
        if (named.isEmpty()) {
            QVERIFY2(hint.isEmpty(), qPrintable(hint));
            return;
        }
        QVERIFY(!hint.contains('\n'));
        for (const QString& word : named)
            QVERIFY2(hint.contains(word), qPrintable(hint));
        // no_answer_hint must be non-empty exactly for the no-answer rows; in the refused-port row
        // it is empty, so the dialout hint there comes from the port check alone.
        QCOMPARE(::no_answer_hint(errors).isEmpty(), !named.contains("\"Recover\""));
    }

    void no_bootloader_details_data() {
        QTest::addColumn<Ports>("seen");
        QTest::addColumn<QStringList>("listed"); // the lines after the advice's blank line
        // With no ports seen, a single sentence follows the blank line.
        QTest::newRow("nothing seen")
            << Ports{} << QStringList{"No serial port was present during the wait."};
        // Ports are listed in the order given, COM3 before COM1, using the same line format as
        // no_device_details.
        QTest::newRow("other ports seen")
            << Ports{{"COM3", "USB Serial Device", UsbId{0x2e8a, 0x000a}}, {"COM1", ""}}
            << QStringList{"Serial ports seen during the wait:",
                           "  COM3: USB Serial Device (USB 2e8a:000a)", "  COM1: (no description)"};
    }
    void no_bootloader_details() {
        QFETCH(Ports, seen);
        QFETCH(QStringList, listed);
        const QStringList lines = ::no_bootloader_details(seen).split('\n');
        const qsizetype blank = lines.indexOf(QString());
        // The advice must come before the blank line and must not be empty.
        QVERIFY(blank > 0);
        // The advice lines are joined with spaces, so words wrapped across lines, such as "twice
        // quickly", still match.
        const QString advice = lines.first(blank).join(' ');
        for (const char* word : {"reset button", "once", "twice quickly", "data cable"})
            QVERIFY2(advice.contains(word), qPrintable(advice));
        QCOMPARE(lines.sliced(blank + 1), listed);
    }
};

// These are pure string functions, so a core application is enough and no GUI is started.
QTEST_GUILESS_MAIN(TestDiagnosis)
#include "test_diagnosis.moc"
