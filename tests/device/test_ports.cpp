/*
 * Checks how the device's serial port is found, waited for, checked for permission and touched.
 * Most cases run against scripted port lists on a fake clock, and the real system calls run
 * against pseudo-terminals. ScriptedPorts gives the code under test a SerialPorts seam and a
 * PollClock that share one time point. Each list and each sleep moves that time and records a 'P'
 * or 'S' in events, so a test can check which port was taken, how many polls and sleeps there
 * were, their order and when the wait ended. Pty stands in for a port node that trigger_bootloader
 * and port_permitted act on through its slave path.
 */
#include "device/ports.h"
#include "support/recording_progress.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono_literals;

using Ports = std::vector<PortInfo>;
// Declared as metatypes so that they can serve as QTest data columns.
Q_DECLARE_METATYPE(Ports)
Q_DECLARE_METATYPE(std::optional<UsbId>)

namespace {

// A port list that plays one list after another, one per poll, or the list
// that `timeline` gives for the time since the start, on a clock that moves
// only when the code under test sleeps or lists.
struct ScriptedPorts {
    // The poll with index n gets lists[n]; once the polls outrun the lists, the last one repeats.
    QList<QStringList> lists;
    // Used instead of lists when set, and given the time since the start once the listing's cost
    // has passed.
    std::function<QStringList(std::chrono::milliseconds)> timeline;
    // When set, it wins over both lists and timeline and gives ports together with their USB
    // identities.
    std::function<std::vector<PortInfo>(std::chrono::milliseconds)> described; // with identities
    // Added to the time at each list before the ports are taken, so a list shows the state at the
    // end of its listing.
    std::chrono::milliseconds list_cost{0};
    // Starts at the clock's epoch, so time_since_epoch is the time since the wait began.
    std::chrono::steady_clock::time_point now{};
    QString events; // 'P' per poll, 'S' per sleep
    std::vector<std::chrono::milliseconds> sleeps;

    // Both lambdas capture this, so the script must outlive the seam and stay where it is. The
    // poll count is read before its 'P' is added, so the first poll reads lists[0]. Names from
    // lists or timeline all get the same device description and no identity, and the touch does
    // nothing.
    SerialPorts seam() {
        return {.list =
                    [this] {
                        const int polls = int(events.count('P'));
                        events += 'P';
                        now += list_cost;
                        if (described)
                            return described(elapsed());
                        const QStringList names =
                            timeline
                                ? timeline(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      now.time_since_epoch()))
                                : lists.at(std::min(polls, int(lists.size()) - 1));
                        std::vector<PortInfo> result;
                        for (const QString& name : names)
                            result.push_back({name, "Arduino Leonardo"});
                        return result;
                    },
                .touch = [](const QString&) {}};
    }
    // The time moved by listings and sleeps since the start.
    [[nodiscard]] std::chrono::milliseconds elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    }
    // A sleep records its length and moves the time by exactly that much, so a wait's time is only
    // its sleeps plus any list cost.
    PollClock clock() {
        return {.now = [this] { return now; },
                .sleep =
                    [this](std::chrono::milliseconds d) {
                        events += 'S';
                        sleeps.push_back(d);
                        now += d;
                    }};
    }
};

// Names the port at index i /dev/ttyACM<i>, with the i-th description and no identity. The lambda
// holds a copy, so each call lists the same ports.
SerialPorts listing(const QStringList& descriptions) {
    std::vector<PortInfo> ports;
    ports.reserve(descriptions.size());
    for (int i = 0; i < descriptions.size(); ++i)
        ports.push_back({QString("/dev/ttyACM%1").arg(i), descriptions[i]});
    return {.list = [ports] { return ports; }, .touch = [](const QString&) {}};
}

// Port i is named COM{i + 3}, as Windows would list it.
Ports numbered(std::vector<std::pair<QString, std::optional<UsbId>>> described) {
    // The identity may be std::nullopt, as for a port the system lists without one.
    Ports ports;
    for (std::size_t i = 0; i < described.size(); ++i)
        ports.push_back({QString("COM%1").arg(i + 3), described[i].first, described[i].second});
    return ports;
}

// The two share the vendor number and differ in the product. Rows below with the vendor's other
// product, or with another vendor's product number, show that both numbers must match.
constexpr UsbId APPLICATION{0x2341, 0x8036};
constexpr UsbId BOOTLOADER{0x2341, 0x0036};
constexpr UsbId CP2102{0x10c4, 0xea60};

// A pseudo-terminal pair whose slave path stands in for a serial port node, with the master kept
// to watch what the code under test does through it. If openpty fails, slave_path stays empty,
// which the tests check before use.
struct Pty {
    int master = -1;
    QString slave_path;

    Pty() {
        int slave = -1;
        char name[64] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return;
        slave_path = QString::fromLocal8Bit(name);
        // Non-blocking, so a read with nothing sent returns -1 at once instead of waiting.
        fcntl(master, F_SETFL, O_NONBLOCK);
        termios t{};
        // Starts at 9600 baud, so a switch to 1200 shows in speed().
        tcgetattr(master, &t);
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
        tcsetattr(master, TCSANOW, &t);
        ::close(slave); // only the code under test opens it from now on
    }
    ~Pty() {
        if (master >= 0)
            ::close(master);
    }
    // Copies would close the same master descriptor twice.
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Reads the output speed on the master side, where the test expects settings made through the
    // slave path to show.
    [[nodiscard]] speed_t speed() const {
        termios t{};
        tcgetattr(master, &t);
        return cfgetospeed(&t);
    }
    // A poll with zero timeout. The master reports a hang-up once nothing holds the slave open,
    // and the constructor already closed its own slave descriptor. A hang-up therefore means
    // nothing the code under test opened on it is still open.
    [[nodiscard]] bool slave_closed() const {
        pollfd p{.fd = master, .events = POLLIN, .revents = 0};
        ::poll(&p, 1, 0);
        return (p.revents & POLLHUP) != 0;
    }
};

} // namespace

class TestPorts : public QObject {
    Q_OBJECT

  private slots:
    // The first port whose description holds a mark is taken, even a generic adapter listed before
    // the device. Marks match with exact case and spelling, so the lower-case, upper-case and
    // hyphenated rows find nothing, while a mark inside longer text is found.
    void find_device_data() {
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<int>("expected"); // index of the port found, -1 for none
        QTest::newRow("no ports") << QStringList{} << -1;
        QTest::newRow("none matches") << QStringList{"ttyS0", "Bluetooth modem"} << -1;
        QTest::newRow("device alone") << QStringList{"Arduino Leonardo"} << 0;
        QTest::newRow("after others") << QStringList{"ttyS0", "Arduino Micro"} << 1;
        QTest::newRow("two devices: first") << QStringList{"Leonardo", "Arduino Leonardo"} << 0;
        QTest::newRow("unrelated USB Serial listed first")
            << QStringList{"USB Serial Port (FTDI)", "Arduino Leonardo"} << 0;
        QTest::newRow("mark inside text") << QStringList{"CH340 USB Serial (COM4)"} << 0;
        QTest::newRow("lower-case arduino") << QStringList{"arduino micro"} << -1;
        QTest::newRow("upper-case ARDUINO") << QStringList{"ARDUINO MICRO"} << -1;
        QTest::newRow("lower-case usb serial") << QStringList{"usb serial port"} << -1;
        QTest::newRow("USB-Serial with hyphen") << QStringList{"USB-Serial Controller"} << -1;
    }
    // listing names port i /dev/ttyACM<i>, so the expected index gives the path.
    void find_device() {
        QFETCH(QStringList, descriptions);
        QFETCH(int, expected);
        const std::optional<QString> found = ::find_device(listing(descriptions));
        if (expected < 0)
            QVERIFY(!found);
        else
            QCOMPARE(found, std::optional(QString("/dev/ttyACM%1").arg(expected)));
    }

    // Windows' built-in driver describes the port in the system's language:
    // the device's USB identity finds it when no description does.
    void find_device_by_usb_identity_data() {
        // The rows show the order of choice. Any port whose identity is the application's or the
        // bootloader's comes first, in list order. A description match counts only on a port
        // without an identity, so a port with another identity is passed over whatever its
        // description says.
        QTest::addColumn<Ports>("ports");
        QTest::addColumn<QString>("expected"); // empty: nothing
        QTest::newRow("English") << numbered({{"USB Serial Device", APPLICATION}}) << "COM3";
        QTest::newRow("German") << numbered({{"Serielles USB-Gerät", APPLICATION}}) << "COM3";
        QTest::newRow("French") << numbered({{"Périphérique série USB", APPLICATION}}) << "COM3";
        QTest::newRow("Japanese") << numbered({{"USB シリアル デバイス", APPLICATION}}) << "COM3";
        QTest::newRow("bootloader, German")
            << numbered({{"Serielles USB-Gerät", BOOTLOADER}}) << "COM3";
        QTest::newRow("after another adapter")
            << numbered({{"Silicon Labs CP210x USB to UART Bridge", CP2102},
                         {"Serielles USB-Gerät", APPLICATION}})
            << "COM4";
        QTest::newRow("two by identity: first")
            << numbered({{"Serielles USB-Gerät", BOOTLOADER}, {"Serielles USB-Gerät", APPLICATION}})
            << "COM3";
        // The identity wins over a description listed before it.
        QTest::newRow("identity match listed before a description match")
            << numbered({{"Serielles USB-Gerät", APPLICATION}, {"Arduino Leonardo", std::nullopt}})
            << "COM3";
        QTest::newRow("identity match listed after a description match")
            << numbered({{"Arduino Leonardo", std::nullopt}, {"Serielles USB-Gerät", APPLICATION}})
            << "COM4";
        // Windows' built-in driver names every USB serial device alike.
        QTest::newRow("another USB Serial Device listed first")
            << Ports{{"COM3", "USB Serial Device", UsbId{0x2e8a, 0x000a}},
                     {"COM7", "USB Serial Device", APPLICATION}}
            << "COM7";
        QTest::newRow("another Arduino listed first")
            << Ports{{"COM3", "Arduino Uno", UsbId{0x2341, 0x0043}},
                     {"COM4", "Arduino Leonardo", BOOTLOADER}}
            << "COM4";
        // The board with nothing of the device but Windows' name for it.
        QTest::newRow("another USB Serial Device alone")
            << Ports{{"COM3", "USB Serial Device", UsbId{0x2e8a, 0x000a}}} << "";
        QTest::newRow("another board described as Arduino, the device without identity")
            << Ports{{"COM3", "Arduino Uno", UsbId{0x2341, 0x0043}},
                     {"COM4", "Arduino Leonardo", std::nullopt}}
            << "COM4";
        // No identity anywhere: the description as before.
        QTest::newRow("no identities: first description match")
            << Ports{{"COM3", "USB Serial Device", std::nullopt},
                     {"COM7", "Arduino Leonardo", std::nullopt}}
            << "COM3";
        QTest::newRow("other adapter, other description")
            << numbered({{"Silicon Labs CP210x USB to UART Bridge", CP2102}}) << "";
        QTest::newRow("the vendor's other product")
            << numbered({{"Serielles USB-Gerät", UsbId{0x2341, 0x0043}}}) << "";
        QTest::newRow("the product number of another vendor")
            << numbered({{"Serielles USB-Gerät", UsbId{0x1b4f, 0x8036}}}) << "";
        QTest::newRow("no identifiers")
            << numbered({{"Serielles USB-Gerät", std::nullopt}, {"ttyS0", std::nullopt}}) << "";
    }
    // Both overloads must agree: the one given the ports and the one given a seam.
    void find_device_by_usb_identity() {
        QFETCH(Ports, ports);
        QFETCH(QString, expected);
        QCOMPARE(::find_device(ports).value_or(QString()), expected);
        // The touch is an empty std::function, which throws std::bad_function_call if called, so
        // finding must not touch.
        const SerialPorts seam{.list = [ports] { return ports; }, .touch = {}};
        QCOMPARE(::find_device(seam).value_or(QString()), expected);
    }

    // Every name comes back whatever its description, and duplicate descriptions still give one
    // name each, because the names differ.
    void get_ports_gives_every_name() {
        const auto names = ::get_ports(listing({"ttyS0", "Arduino Leonardo", "Arduino Leonardo"}));
        QCOMPARE(names, (std::set<QString>{"/dev/ttyACM0", "/dev/ttyACM1", "/dev/ttyACM2"}));
    }

    // expected is the port taken; polls and sleeps are counted from the script's events. A port
    // found ends the wait at once, with no sleep after that poll.
    void wait_for_new_port_data() {
        QTest::addColumn<QList<QStringList>>("lists");
        QTest::addColumn<QStringList>("old_ports");
        QTest::addColumn<int>("timeout_ms");
        QTest::addColumn<int>("list_cost_ms");
        QTest::addColumn<QString>("expected"); // empty: nothing
        QTest::addColumn<int>("polls");
        QTest::addColumn<int>("sleeps");
        const QStringList dev{"/dev/ttyACM0"};
        const QStringList boot{"/dev/ttyACM1"};
        // 10 s in 0.3 s steps: polls at 0, 0.3, ..., 9.9 s, each followed by a sleep.
        QTest::newRow("new port at once") << QList<QStringList>{{"/dev/ttyACM0", "/dev/ttyACM1"}}
                                          << dev << 10000 << 0 << "/dev/ttyACM1" << 1 << 0;
        // The fourth list holds the new name, so it is found at the fourth poll after three
        // sleeps.
        QTest::newRow("after 3 polls") << QList<QStringList>{dev, {}, {}, boot} << dev << 10000 << 0
                                       << "/dev/ttyACM1" << 4 << 3;
        // Nothing new: 34 polls from 0 to 9.9 s, since 9.9 / 0.3 gives 33 steps after the first,
        // and each is followed by its sleep.
        QTest::newRow("never") << QList<QStringList>{dev} << dev << 10000 << 0 << "" << 34 << 34;
        QTest::newRow("device gone, nothing new")
            << QList<QStringList>{{}} << dev << 10000 << 0 << "" << 34 << 34;
        // Gone from the list, it is no longer old: back, it is new.
        QTest::newRow("same name comes back") << QList<QStringList>{dev, {}, {}, dev} << dev
                                              << 10000 << 0 << "/dev/ttyACM0" << 4 << 3;
        // Any name that is not old is taken, the device's or not: the adapter on the third poll
        // wins over the device shown a poll later.
        QTest::newRow("other adapter plugged in")
            << QList<QStringList>{dev, {}, {"/dev/ttyUSB0"}, {"/dev/ttyUSB0", "/dev/ttyACM1"}}
            << dev << 10000 << 0 << "/dev/ttyUSB0" << 3 << 2;
        // A port leaving is no new port.
        QTest::newRow("one of two old ports leaves")
            << QList<QStringList>{{"/dev/ttyS0", "/dev/ttyACM0"}, {"/dev/ttyS0"}}
            << QStringList{"/dev/ttyS0", "/dev/ttyACM0"} << 10000 << 0 << "" << 34 << 34;
        // 34 lists put the new name on the 34th poll, at 9.9 s, the last one the limit allows.
        QTest::newRow("new port on the last poll")
            << QList<QStringList>{dev, dev, dev, dev, dev, dev, dev, dev, dev, dev, dev, dev,
                                  dev, dev, dev, dev, dev, dev, dev, dev, dev, dev, dev, dev,
                                  dev, dev, dev, dev, dev, dev, dev, dev, dev, boot}
            << dev << 10000 << 0 << "/dev/ttyACM1" << 34 << 33;
        // Listing takes 1.2 s: polls start at 0, 1.5, ..., 9.0 s.
        QTest::newRow("slow listing")
            << QList<QStringList>{dev} << dev << 10000 << 1200 << "" << 7 << 7;
        // A 1 s limit allows polls at 0, 0.3, 0.6 and 0.9 s: a poll goes ahead only while the time
        // is below the limit.
        QTest::newRow("short limit") << QList<QStringList>{dev} << dev << 1000 << 0 << "" << 4 << 4;
        // With no time at all there is no poll, though the list holds a new name.
        QTest::newRow("zero limit") << QList<QStringList>{boot} << dev << 0 << 0 << "" << 0 << 0;
    }
    // Runs the wait on the script and checks the port taken, the number of polls and sleeps, and
    // their order.
    void wait_for_new_port() {
        QFETCH(QList<QStringList>, lists);
        QFETCH(QStringList, old_ports);
        QFETCH(int, timeout_ms);
        QFETCH(int, list_cost_ms);
        QFETCH(QString, expected);
        QFETCH(int, polls);
        QFETCH(int, sleeps);
        ScriptedPorts script;
        script.lists = lists;
        script.list_cost = std::chrono::milliseconds(list_cost_ms);
        const std::set<QString> old(old_ports.begin(), old_ports.end());
        const auto found = ::wait_for_new_port(
            script.seam(), old, std::chrono::milliseconds(timeout_ms), script.clock());
        QCOMPARE(found.value_or(QString()), expected);
        QCOMPARE(script.events.count('P'), polls);
        QCOMPARE(script.events.count('S'), sleeps);
        if (polls > 0)
            QVERIFY(script.events.startsWith('P')); // first poll at once
        // Each sleep follows a poll, never another sleep.
        QVERIFY(!script.events.contains("SS"));
        // Each sleep is a full 0.3 s, also after a slow listing. The step from poll to poll is the
        // listing time plus 0.3 s, which is 1.5 s in the slow row.
        for (const auto d : script.sleeps)
            QCOMPARE(d, 300ms);
    }

    // The device's port over time after the touch, with polls at 0, 0.3, ...,
    // 9.9 s. A real board on Linux: its port leaves 0.1-0.5 s after the touch,
    // and half a second later the bootloader takes the same name.
    void wait_sees_the_port_leave_and_return_data() {
        // The device's own name counts as new once a poll has seen it absent, so a gap from 0.35
        // to 0.55 s between the polls at 0.3 and 0.6 s goes unseen. A port found returns at that
        // poll's time, and nothing found ends at 10.2 s, after the last poll's sleep.
        QTest::addColumn<int>("leaves_ms");    // -1: never
        QTest::addColumn<int>("back_ms");      // -1: never
        QTest::addColumn<int>("other_ms");     // when /dev/ttyACM1 shows; -1: never
        QTest::addColumn<QString>("expected"); // empty: nothing
        QTest::addColumn<int>("found_ms");     // or, for nothing, when the wait ends
        QTest::newRow("back under the same name") << 300 << 800 << -1 << "/dev/ttyACM0" << 900;
        // Gone from t = 0, the port is already missing at the first poll; back at 0.5 s, it is
        // taken by the poll at 0.6 s.
        QTest::newRow("gone before the first poll") << 0 << 500 << -1 << "/dev/ttyACM0" << 600;
        QTest::newRow("leaves, never back") << 300 << -1 << -1 << "" << 10200;
        QTest::newRow("never leaves (the touch did nothing)") << -1 << -1 << -1 << "" << 10200;
        // The other name shows at 0.7 s and is taken at 0.9 s.
        QTest::newRow("leaves, another name shows") << 300 << -1 << 700 << "/dev/ttyACM1" << 900;
        QTest::newRow("gone for less than one poll") << 350 << 550 << -1 << "" << 10200;
        QTest::newRow("back before the last poll") << 300 << 9850 << -1 << "/dev/ttyACM0" << 9900;
        // Back at 9.95 s is after the last poll at 9.9 s.
        QTest::newRow("back after the last poll") << 300 << 9950 << -1 << "" << 10200;
    }
    void wait_sees_the_port_leave_and_return() {
        QFETCH(int, leaves_ms);
        QFETCH(int, back_ms);
        QFETCH(int, other_ms);
        QFETCH(QString, expected);
        QFETCH(int, found_ms);
        // Whether the moment at_ms has come by time t; -1 never comes.
        const auto since = [](int at_ms, std::chrono::milliseconds t) {
            return at_ms >= 0 && t >= std::chrono::milliseconds(at_ms);
        };
        ScriptedPorts script;
        // The device's name is listed before it leaves and again once it is back, and the second
        // name from other_ms on.
        script.timeline = [&](std::chrono::milliseconds t) {
            QStringList names;
            if (!since(leaves_ms, t) || since(back_ms, t))
                names << "/dev/ttyACM0";
            if (since(other_ms, t))
                names << "/dev/ttyACM1";
            return names;
        };
        const auto found =
            ::wait_for_new_port(script.seam(), {"/dev/ttyACM0"}, NEW_PORT_LIMIT, script.clock());
        QCOMPARE(found.value_or(QString()), expected);
        const auto ended =
            std::chrono::duration_cast<std::chrono::milliseconds>(script.now.time_since_epoch());
        QCOMPARE(int(ended.count()), found_ms);
    }

    // Both numbers must match: the same product under another vendor is no bootloader. A port
    // without identity is none either, whatever its description says.
    void is_bootloader_data() {
        QTest::addColumn<std::optional<UsbId>>("usb");
        QTest::addColumn<bool>("expected");
        QTest::newRow("bootloader") << std::optional(BOOTLOADER) << true;
        QTest::newRow("the device's firmware") << std::optional(APPLICATION) << false;
        QTest::newRow("another vendor, same product")
            << std::optional(UsbId{0x1b4f, 0x0036}) << false;
        QTest::newRow("no identity") << std::optional<UsbId>() << false;
    }
    void is_bootloader() {
        QFETCH(std::optional<UsbId>, usb);
        QFETCH(bool, expected);
        QCOMPARE(::is_bootloader({"COM5", "Arduino Leonardo bootloader", usb}), expected);
    }

    // The ports over time after the touch, with polls at 0, 0.3, ..., 9.9 s:
    // a port with the bootloader's identity is taken at the first poll that
    // lists it, also when no poll saw the device's port go.
    void wait_takes_the_bootloader_by_identity_data() {
        // Every port here carries an identity or plainly none. /dev/ttyS0 is listed throughout as
        // an old port without one. The device's port has the application's identity until
        // gone_from_ms, and from gone_until_ms the bootloader's identity shows under boot_name.
        QTest::addColumn<int>("gone_from_ms"); // the device's port missing in [from, until)
        QTest::addColumn<int>("gone_until_ms");
        QTest::addColumn<QString>("boot_name"); // shown from gone_until_ms on
        QTest::addColumn<QString>("expected");  // empty: nothing
        QTest::addColumn<int>("found_ms");
        // Gone and back within 0.05 s, between two polls.
        QTest::newRow("same name, faster than one poll") << 320 << 370 << "/dev/ttyACM0"
                                                         << "/dev/ttyACM0" << 600;
        // The poll at 0.3 s lists neither port and the one at 0.6 s still lists none, so the name
        // is taken at 0.9 s.
        QTest::newRow("same name, seen gone") << 300 << 800 << "/dev/ttyACM0"
                                              << "/dev/ttyACM0" << 900;
        // Gone from 0.1 to 0.4 s: the poll at 0.3 s misses both ports and the one at 0.6 s takes
        // the new name.
        QTest::newRow("a name of its own") << 100 << 400 << "/dev/ttyACM1"
                                           << "/dev/ttyACM1" << 600;
        // The bootloader never shows within the wait, which ends at 10.2 s.
        QTest::newRow("never comes") << 300 << 100000 << "/dev/ttyACM0"
                                     << "" << 10200;
    }
    void wait_takes_the_bootloader_by_identity() {
        QFETCH(int, gone_from_ms);
        QFETCH(int, gone_until_ms);
        QFETCH(QString, boot_name);
        QFETCH(QString, expected);
        QFETCH(int, found_ms);
        ScriptedPorts script;
        // Between gone_from_ms and gone_until_ms neither of the device's ports is listed. In the
        // fastest row the poll at 0.3 s sees the application and the one at 0.6 s the bootloader
        // under the same old name, taken by its identity.
        script.described = [&](std::chrono::milliseconds t) {
            Ports ports{{"/dev/ttyS0", "ttyS0", std::nullopt}};
            if (t < std::chrono::milliseconds(gone_from_ms))
                ports.push_back({"/dev/ttyACM0", "Arduino Leonardo", APPLICATION});
            else if (t >= std::chrono::milliseconds(gone_until_ms))
                ports.push_back({boot_name, "Arduino Leonardo bootloader", BOOTLOADER});
            return ports;
        };
        // Both ports listed at the start are old, so a name alone cannot end the wait for the
        // device's own name unless a poll saw it gone.
        const auto found = ::wait_for_new_port(script.seam(), {"/dev/ttyS0", "/dev/ttyACM0"},
                                               NEW_PORT_LIMIT, script.clock());
        QCOMPARE(found.value_or(QString()), expected);
        QCOMPARE(int(script.elapsed().count()), found_ms);
    }

    // After the user's press of the reset button: polls every 0.1 s for 60 s.
    void wait_for_bootloader_data() {
        // The rows take a port with the bootloader's identity, or a new port without identity
        // whose description names the device. A port already listed before the wait is not taken.
        QTest::addColumn<Ports>("before"); // listed until appears_ms
        QTest::addColumn<Ports>("after");  // listed from appears_ms on
        QTest::addColumn<int>("appears_ms");
        QTest::addColumn<QString>("expected"); // empty: nothing
        QTest::addColumn<int>("ended_ms");
        const Ports none;
        const Ports pico{{"/dev/ttyACM7", "USB Serial Device", UsbId{0x2e8a, 0x000a}}};
        const PortInfo boot{"/dev/ttyACM0", "Arduino Leonardo bootloader", BOOTLOADER};
        // The bootloader shows at 3.05 s: the polls at 0, 0.1, ..., 3.0 s miss it and the one at
        // 3.1 s takes it.
        QTest::newRow("pressed 3 s into the wait")
            << none << Ports{boot} << 3050 << boot.name << 3100;
        QTest::newRow("listed after another board")
            << pico << Ports{pico[0], boot} << 250 << boot.name << 300;
        // Nothing taken: 600 polls from 0 to 59.9 s, each with a 0.1 s sleep, end at 60 s.
        QTest::newRow("never pressed") << pico << pico << 0 << "" << 60000;
        // The firmware's own port is no bootloader.
        QTest::newRow("only the firmware comes back")
            << none << Ports{{"/dev/ttyACM0", "Arduino Leonardo", APPLICATION}} << 1000 << ""
            << 60000;
        // Same vendor and a matching description, but another product number, so no bootloader.
        QTest::newRow("another board plugged in")
            << none << Ports{{"/dev/ttyACM1", "Arduino Leonardo", UsbId{0x2341, 0x8037}}} << 1000
            << "" << 60000;
        // No identities at all: a new port that names the device.
        QTest::newRow("no identities: new device port")
            << Ports{{"/dev/ttyS0", "ttyS0"}}
            << Ports{{"/dev/ttyS0", "ttyS0"}, {"/dev/ttyACM0", "Arduino Leonardo"}} << 2000
            << "/dev/ttyACM0" << 2000;
        // An old port without identity is not taken, though its description names the device.
        QTest::newRow("no identities: an old device port stays")
            << Ports{{"/dev/ttyACM0", "Arduino Leonardo"}}
            << Ports{{"/dev/ttyACM0", "Arduino Leonardo"}} << 0 << "" << 60000;
        // New, but its description does not name the device; here, unlike wait_for_new_port, a new
        // name alone is not enough.
        QTest::newRow("no identities: new port of another kind")
            << none << Ports{{"/dev/ttyUSB0", "CP2102 UART Bridge"}} << 1000 << "" << 60000;
    }
    void wait_for_bootloader() {
        QFETCH(Ports, before);
        QFETCH(Ports, after);
        QFETCH(int, appears_ms);
        QFETCH(QString, expected);
        QFETCH(int, ended_ms);
        ScriptedPorts script;
        // The ports switch from before to after at appears_ms.
        script.described = [&](std::chrono::milliseconds t) {
            return t < std::chrono::milliseconds(appears_ms) ? before : after;
        };
        std::vector<int> ticks;
        // The ports listed before the press are the old ones.
        std::set<QString> old;
        for (const PortInfo& port : before)
            old.insert(port.name);
        // The tick gets the whole seconds left and is called before each poll.
        const ResetWait wait = ::wait_for_bootloader(
            script.seam(), old, [&ticks](int left) { ticks.push_back(left); }, RESET_LIMIT,
            script.clock());
        QCOMPARE(wait.port.value_or(QString()), expected);
        QCOMPARE(int(script.elapsed().count()), ended_ms);
        for (const auto d : script.sleeps)
            QCOMPARE(d, 100ms);
        // Told before each poll, counting down whole seconds from 60.
        QCOMPARE(qsizetype(ticks.size()), script.events.count('P'));
        QCOMPARE(ticks.front(), 60);
        // Non-increasing, as the same second repeats across the ten polls within it.
        QVERIFY(std::ranges::is_sorted(ticks, std::greater<>()));
        if (!wait.port)
            QCOMPARE(ticks.back(), 1);
        // Each port listed shows once in what the wait saw.
        std::set<QString> seen;
        // Each name may show at most once, though the wait lists it on every poll.
        for (const PortInfo& port : wait.seen)
            QVERIFY2(seen.insert(port.name).second, qPrintable(port.name));
        for (const PortInfo& port : before)
            QVERIFY(seen.contains(port.name));
        // When the wait ran past the change, the later ports must be in what it saw too.
        if (ended_ms > appears_ms)
            for (const PortInfo& port : after)
                QVERIFY(seen.contains(port.name));
    }

    // The window closed: what the countdown throws ends the wait.
    void wait_for_bootloader_lets_the_ticks_failure_pass() {
        ScriptedPorts script;
        script.described = [](std::chrono::milliseconds) { return Ports{}; };
        int ticks = 0;
        const auto tick = [&ticks](int) {
            if (++ticks == 5)
                throw std::runtime_error("window closed");
        };
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            ::wait_for_bootloader(script.seam(), {}, tick, RESET_LIMIT, script.clock()));
        // Calls 1 to 4 come at 0, 0.1, 0.2 and 0.3 s, each followed by a poll and a sleep. The
        // fifth, at 0.4 s, throws before its poll, and the exception leaves the wait.
        QCOMPARE(script.elapsed(), 400ms);
    }

    // As the user sees the wait: one text a second, counting down, the bar
    // busy until it ends.
    void await_reset_button_reports_each_second_data() {
        // Polls come every 0.1 s, but the text changes only with the whole seconds left. When
        // nothing comes there are 60 texts, from 60 down to 1. When the bootloader shows at 3.05 s
        // and is taken at 3.1 s there are 4, from 60 to 57.
        QTest::addColumn<int>("appears_ms"); // the bootloader; -1: never
        QTest::addColumn<QStringList>("texts");
        QStringList minute;
        for (int left = 60; left >= 1; --left)
            minute << QString("Press the reset button on your device (%1 s)").arg(left);
        QTest::newRow("never pressed") << -1 << minute;
        QTest::newRow("pressed 3 s into the wait") << 3050 << minute.first(4);
    }
    // The bar goes busy once at the start and back once at the end.
    void await_reset_button_reports_each_second() {
        QFETCH(int, appears_ms);
        QFETCH(QStringList, texts);
        ScriptedPorts script;
        script.described = [appears_ms](std::chrono::milliseconds t) {
            if (appears_ms < 0 || t < std::chrono::milliseconds(appears_ms))
                return Ports{};
            return Ports{{"COM9", "Arduino Leonardo bootloader", BOOTLOADER}};
        };
        RecordedProgress recorded;
        const ResetWait wait = ::await_reset_button(script.seam(), {}, recorded.progress(),
                                                    RESET_LIMIT, script.clock());
        QCOMPARE(wait.port.value_or(QString()), appears_ms < 0 ? QString() : QString("COM9"));
        QCOMPARE(recorded.texts, texts);
        QCOMPARE(recorded.busy, QList<bool>({true, false}));
    }

    // The window gone: the report's failure passes, and the bar is let be.
    void await_reset_button_lets_a_closed_window_pass() {
        // The log throws at the first text, before any poll. The bar is still turned off on the
        // way out, and when that throws too, an exception still leaves await_reset_button.
        ScriptedPorts script;
        script.described = [](std::chrono::milliseconds) { return Ports{}; };
        QList<bool> busy;
        const Progress closed{
            .log = [](const QString&) { throw std::runtime_error("window closed"); },
            .percent = {},
            .busy =
                [&busy](bool on) {
                    busy << on;
                    if (!on)
                        throw std::runtime_error("window closed");
                }};
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            ::await_reset_button(script.seam(), {}, closed, RESET_LIMIT, script.clock()));
        QCOMPARE(busy, QList<bool>({true, false}));
        QCOMPARE(script.events.count('P'), 0); // ended at its first report
    }

    // With 50 ms steps and a 2 s limit, the port is asked about at 0, 0.05, ..., 2.0 s. A port
    // permitted at exactly 2 s is still taken, and one never permitted ends at 2 s with no sleep
    // after the last ask.
    void wait_until_permitted_data() {
        QTest::addColumn<int>("permitted_ms"); // -1: never
        QTest::addColumn<bool>("expected");
        QTest::addColumn<int>("ended_ms");
        QTest::newRow("at once") << 0 << true << 0;
        QTest::newRow("after 0.7 s") << 700 << true << 700;
        QTest::newRow("just inside the limit") << 2000 << true << 2000;
        QTest::newRow("never") << -1 << false << 2000;
    }
    void wait_until_permitted() {
        QFETCH(int, permitted_ms);
        QFETCH(bool, expected);
        QFETCH(int, ended_ms);
        ScriptedPorts script;
        SerialPorts ports = script.seam();
        QStringList asked;
        // Answers by the shared time, so permission comes after enough sleeps; each name asked
        // about is recorded.
        ports.permitted = [&](const QString& name) {
            asked << name;
            return permitted_ms >= 0 && script.elapsed() >= std::chrono::milliseconds(permitted_ms);
        };
        QCOMPARE(::wait_until_permitted(ports, "/dev/ttyACM0", PERMISSION_LIMIT, script.clock()),
                 expected);
        QCOMPARE(int(script.elapsed().count()), ended_ms);
        QVERIFY(!asked.isEmpty());
        // Every ask is for the named port.
        QCOMPARE(asked.count("/dev/ttyACM0"), asked.size());
        QCOMPARE(script.events.count('P'), 0); // the list is not needed
        for (const auto d : script.sleeps)
            QCOMPARE(d, 50ms);
    }

    // A port node that only root may open, as before udev gives it to the user.
    void system_permission_of_a_port() {
        // port_permitted answers true for a node it may open and for a missing one. After chmod 0
        // only root, whose permission checks ignore the mode bits, may open it.
        Pty pty;
        QVERIFY(!pty.slave_path.isEmpty());
        QVERIFY(::port_permitted(pty.slave_path));
        QVERIFY(::port_permitted("/dev/no-such-port")); // avrdude says what is missing
        QVERIFY(::chmod(pty.slave_path.toLocal8Bit().constData(), 0) == 0);
        QCOMPARE(::port_permitted(pty.slave_path), ::geteuid() == 0);
        // The system seam must supply a permission check.
        QVERIFY(system_ports().permitted);
    }

    // The touch sets 1200 baud and closes the port again.
    void touch_leaves_port_at_1200_and_closed() {
        Pty pty;
        QVERIFY(!pty.slave_path.isEmpty());
        QCOMPARE(pty.speed(), speed_t(B9600));
        ::trigger_bootloader(system_ports(), pty.slave_path);
        QCOMPARE(pty.speed(), speed_t(B1200));
        QVERIFY(pty.slave_closed());
        char byte = 0;
        QCOMPARE(::read(pty.master, &byte, 1), ssize_t(-1)); // nothing was sent
    }

    // trigger_bootloader must return for a missing path, a directory, a plain file and an empty
    // name.
    void touch_of_what_is_no_port_returns_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("directory") << "directory";
        QTest::newRow("plain file") << "file";
        QTest::newRow("empty name") << "empty";
    }
    void touch_of_what_is_no_port_returns() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString name;
        if (kind == "missing")
            name = dir.filePath("ttyACM9");
        else if (kind == "directory")
            name = dir.path();
        else if (kind == "file") {
            name = dir.filePath("plain");
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("contents");
        }
        ::trigger_bootloader(system_ports(), name);
        // A plain file must keep its contents: the touch neither writes to it nor truncates it.
        if (kind == "file") {
            QFile f(name);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("contents"));
        }
    }

    // A touch that throws must not end trigger_bootloader with that exception.
    void failing_touch_is_swallowed() {
        const SerialPorts throwing{
            .list = {}, .touch = [](const QString&) { throw std::runtime_error("Access denied"); }};
        ::trigger_bootloader(throwing, "COM3"); // must return normally
    }

    // Another program holds the port: its settings and its line stay as they were.
    void touch_of_port_open_elsewhere_changes_nothing() {
        // QSerialPort holds the slave open at 9600 baud. A touch that went ahead would set 1200
        // and close the line, so both must stay as they were, with the holder still open and
        // without error.
        Pty pty;
        QSerialPort holder(pty.slave_path);
        QVERIFY(holder.open(QIODevice::ReadWrite));
        QVERIFY(holder.setBaudRate(9600));
        ::trigger_bootloader(system_ports(), pty.slave_path);
        QCOMPARE(pty.speed(), speed_t(B9600));
        QVERIFY(!pty.slave_closed());
        QVERIFY(holder.isOpen());
        QCOMPARE(holder.error(), QSerialPort::NoError);
    }

    // The listed name must be the one that opens the port (a device path here).
    void system_port_names_open() {
        // Runs on the machine's real ports: each listed name must be an absolute path that exists,
        // so that it can be opened as given.
        const auto ports = system_ports().list();
        if (ports.empty())
            QSKIP("this machine lists no serial ports");
        for (const PortInfo& port : ports) {
            QVERIFY2(QFileInfo(port.name).isAbsolute(), qPrintable(port.name));
            QVERIFY2(QFileInfo::exists(port.name), qPrintable(port.name));
        }
    }
};

// Runs under QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestPorts)
#include "test_ports.moc"
