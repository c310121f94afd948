#include "device/ports.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A port list that plays one list after another, one per poll, or the list
// that `timeline` gives for the time since the start, on a clock that moves
// only when the code under test sleeps or lists.
struct ScriptedPorts {
    QList<QStringList> lists;
    std::function<QStringList(std::chrono::milliseconds)> timeline;
    std::chrono::milliseconds list_cost{0};
    std::chrono::steady_clock::time_point now{};
    QString events; // 'P' per poll, 'S' per sleep
    std::vector<std::chrono::milliseconds> sleeps;

    SerialPorts seam() {
        return {.list =
                    [this] {
                        const int polls = int(events.count('P'));
                        events += 'P';
                        now += list_cost;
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

SerialPorts listing(const QStringList& descriptions) {
    std::vector<PortInfo> ports;
    ports.reserve(descriptions.size());
    for (int i = 0; i < descriptions.size(); ++i)
        ports.push_back({QString("/dev/ttyACM%1").arg(i), descriptions[i]});
    return {.list = [ports] { return ports; }, .touch = [](const QString&) {}};
}

struct Pty {
    int master = -1;
    QString slave_path;

    Pty() {
        int slave = -1;
        char name[64] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return;
        slave_path = QString::fromLocal8Bit(name);
        fcntl(master, F_SETFL, O_NONBLOCK);
        termios t{};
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
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    [[nodiscard]] speed_t speed() const {
        termios t{};
        tcgetattr(master, &t);
        return cfgetospeed(&t);
    }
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
    void find_device() {
        QFETCH(QStringList, descriptions);
        QFETCH(int, expected);
        const std::optional<QString> found = ::find_device(listing(descriptions));
        if (expected < 0)
            QVERIFY(!found);
        else
            QCOMPARE(found, std::optional(QString("/dev/ttyACM%1").arg(expected)));
    }

    void get_ports_gives_every_name() {
        const auto names = ::get_ports(listing({"ttyS0", "Arduino Leonardo", "Arduino Leonardo"}));
        QCOMPARE(names, (std::set<QString>{"/dev/ttyACM0", "/dev/ttyACM1", "/dev/ttyACM2"}));
    }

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
        QTest::newRow("after 3 polls") << QList<QStringList>{dev, {}, {}, boot} << dev << 10000 << 0
                                       << "/dev/ttyACM1" << 4 << 3;
        QTest::newRow("never") << QList<QStringList>{dev} << dev << 10000 << 0 << "" << 34 << 34;
        QTest::newRow("device gone, nothing new")
            << QList<QStringList>{{}} << dev << 10000 << 0 << "" << 34 << 34;
        // Gone from the list, it is no longer old: back, it is new.
        QTest::newRow("same name comes back") << QList<QStringList>{dev, {}, {}, dev} << dev
                                              << 10000 << 0 << "/dev/ttyACM0" << 4 << 3;
        QTest::newRow("other adapter plugged in")
            << QList<QStringList>{dev, {}, {"/dev/ttyUSB0"}, {"/dev/ttyUSB0", "/dev/ttyACM1"}}
            << dev << 10000 << 0 << "/dev/ttyUSB0" << 3 << 2;
        QTest::newRow("one of two old ports leaves")
            << QList<QStringList>{{"/dev/ttyS0", "/dev/ttyACM0"}, {"/dev/ttyS0"}}
            << QStringList{"/dev/ttyS0", "/dev/ttyACM0"} << 10000 << 0 << "" << 34 << 34;
        QTest::newRow("new port on the last poll")
            << QList<QStringList>{dev, dev, dev, dev, dev, dev, dev, dev, dev, dev, dev, dev,
                                  dev, dev, dev, dev, dev, dev, dev, dev, dev, dev, dev, dev,
                                  dev, dev, dev, dev, dev, dev, dev, dev, dev, boot}
            << dev << 10000 << 0 << "/dev/ttyACM1" << 34 << 33;
        // Listing takes 1.2 s: polls start at 0, 1.5, ..., 9.0 s.
        QTest::newRow("slow listing")
            << QList<QStringList>{dev} << dev << 10000 << 1200 << "" << 7 << 7;
        QTest::newRow("short limit") << QList<QStringList>{dev} << dev << 1000 << 0 << "" << 4 << 4;
        QTest::newRow("zero limit") << QList<QStringList>{boot} << dev << 0 << 0 << "" << 0 << 0;
    }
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
        QVERIFY(!script.events.contains("SS"));
        for (const auto d : script.sleeps)
            QCOMPARE(d, 300ms);
    }

    // The device's port over time after the touch, with polls at 0, 0.3, ...,
    // 9.9 s. A real board on Linux: its port leaves 0.1-0.5 s after the touch,
    // and half a second later the bootloader takes the same name.
    void wait_sees_the_port_leave_and_return_data() {
        QTest::addColumn<int>("leaves_ms");    // -1: never
        QTest::addColumn<int>("back_ms");      // -1: never
        QTest::addColumn<int>("other_ms");     // when /dev/ttyACM1 shows; -1: never
        QTest::addColumn<QString>("expected"); // empty: nothing
        QTest::addColumn<int>("found_ms");     // or, for nothing, when the wait ends
        QTest::newRow("back under the same name") << 300 << 800 << -1 << "/dev/ttyACM0" << 900;
        QTest::newRow("gone before the first poll") << 0 << 500 << -1 << "/dev/ttyACM0" << 600;
        QTest::newRow("leaves, never back") << 300 << -1 << -1 << "" << 10200;
        QTest::newRow("never leaves (the touch did nothing)") << -1 << -1 << -1 << "" << 10200;
        QTest::newRow("leaves, another name shows") << 300 << -1 << 700 << "/dev/ttyACM1" << 900;
        QTest::newRow("gone for less than one poll") << 350 << 550 << -1 << "" << 10200;
        QTest::newRow("back before the last poll") << 300 << 9850 << -1 << "/dev/ttyACM0" << 9900;
        QTest::newRow("back after the last poll") << 300 << 9950 << -1 << "" << 10200;
    }
    void wait_sees_the_port_leave_and_return() {
        QFETCH(int, leaves_ms);
        QFETCH(int, back_ms);
        QFETCH(int, other_ms);
        QFETCH(QString, expected);
        QFETCH(int, found_ms);
        const auto since = [](int at_ms, std::chrono::milliseconds t) {
            return at_ms >= 0 && t >= std::chrono::milliseconds(at_ms);
        };
        ScriptedPorts script;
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
        if (kind == "file") {
            QFile f(name);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("contents"));
        }
    }

    void failing_touch_is_swallowed() {
        const SerialPorts throwing{
            .list = {}, .touch = [](const QString&) { throw std::runtime_error("Access denied"); }};
        ::trigger_bootloader(throwing, "COM3"); // must return normally
    }

    // Another program holds the port: its settings and its line stay as they were.
    void touch_of_port_open_elsewhere_changes_nothing() {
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
        const auto ports = system_ports().list();
        if (ports.empty())
            QSKIP("this machine lists no serial ports");
        for (const PortInfo& port : ports) {
            QVERIFY2(QFileInfo(port.name).isAbsolute(), qPrintable(port.name));
            QVERIFY2(QFileInfo::exists(port.name), qPrintable(port.name));
        }
    }
};

QTEST_GUILESS_MAIN(TestPorts)
#include "test_ports.moc"
