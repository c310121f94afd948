// The device steps end to end: the real avrdude writes a real program into
// the simulated device, found, touched and waited for as the update does it.
#include "device/diagnosis.h"
#include "device/flash.h"
#include "support/device_simulator.h"
#include "support/recording_progress.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr int FLASH_SIZE = 32 * 1024;
constexpr int APPLICATION_SIZE = 28 * 1024;
// Long enough for the simulator's re-enumeration (0.3 s; 0.8 s under the same
// name), far below the bootloader's wait.
constexpr std::chrono::milliseconds WAIT_LIMIT{2000};
const QString ENDED_LINE = "The programmer stopped responding and was ended.";

// A 28 KiB image filling the application area, as Intel HEX.
QByteArray full_image(QByteArray& binary) {
    binary.resize(APPLICATION_SIZE);
    QRandomGenerator random(32);
    for (char& byte : binary)
        byte = char(random.bounded(256));
    QTemporaryDir dir;
    write_file(dir.filePath("image.bin"), binary);
    QProcess::execute(AVR_OBJCOPY, {"-I", "binary", "-O", "ihex", dir.filePath("image.bin"),
                                    dir.filePath("image.hex")});
    return read_file(dir.filePath("image.hex"));
}

QByteArray padded(const QByteArray& image) {
    return image.leftJustified(FLASH_SIZE, char(0xFF));
}

struct Run {
    std::optional<QString> device;
    std::optional<QString> bootloader;
    std::optional<QString> failure;
    QString details; // the failure's, for the box's "Show Details…"
};

// Runs `steps` as the update does; notes how flash_device failed, and
// whether it turned the busy animation on for the tool and off again.
template <typename Steps> Run recorded(Steps steps) {
    RecordedProgress shown;
    const Progress progress = shown.progress();
    Run run;
    try {
        steps(progress, run);
    } catch (const DetailedFailure& e) {
        run.failure = QString::fromStdString(e.what());
        run.details = e.details;
    }
    if (shown.busy != QList<bool>{true, false})
        run.failure = run.failure.value_or("") + "\n(bar not at rest)";
    return run;
}

// What the update does with the device: find it, touch it, wait for the
// bootloader, flash on the port found.
Run update_device(const SerialPorts& ports, const ResourcePaths& paths,
                  std::chrono::milliseconds silence_limit = PROGRAMMER_SILENCE_LIMIT) {
    return recorded([&](const Progress& progress, Run& run) {
        run.device = find_device(ports);
        if (!run.device)
            return;
        const std::set<QString> old_ports = get_ports(ports);
        trigger_bootloader(ports, *run.device);
        run.bootloader = wait_for_new_port(ports, old_ports, WAIT_LIMIT);
        flash_device(paths, run.bootloader.value_or(*run.device), progress, silence_limit);
    });
}

// A pseudo-terminal that refuses to be opened: one no user may open, or one
// that the test holds open with TIOCEXCL, as ModemManager may hold a port.
struct RefusingPty {
    int master = -1;
    int holder = -1;
    QString path;

    explicit RefusingPty(bool held) {
        char name[64] = {};
        if (openpty(&master, &holder, name, nullptr, nullptr) != 0)
            return;
        path = QString::fromLocal8Bit(name);
        if (held) {
            ::ioctl(holder, TIOCEXCL);
            ::chmod(name, 0666); // the hold refuses, not the permissions
        } else {
            ::close(holder);
            holder = -1;
            ::chmod(name, 0);
        }
    }
    ~RefusingPty() {
        if (holder >= 0)
            ::close(holder);
        if (master >= 0)
            ::close(master);
    }
    RefusingPty(const RefusingPty&) = delete;
    RefusingPty& operator=(const RefusingPty&) = delete;
};

// Root opens any port, held or not: there the resource directory's avrdude
// runs as nobody, as an ordinary user would. False if that cannot be set up.
bool as_ordinary_user(const Resources& res) {
    if (::geteuid() != 0)
        return true;
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    const QString real = QFile::symLinkTarget(res.paths.AVRDUDE_PATH);
    if (setpriv.isEmpty() || real.isEmpty() || !QFile::remove(res.paths.AVRDUDE_PATH))
        return false;
    const QString script = "#!/bin/sh\nexec '" + setpriv +
                           "' --reuid=nobody --regid=nogroup --clear-groups '" + real +
                           "' \"$@\"\n";
    constexpr auto everyone_enters = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                     QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                     QFile::ExeOther;
    return write_file(res.paths.AVRDUDE_PATH, script.toUtf8()) &&
           QFile::setPermissions(res.paths.AVRDUDE_PATH, everyone_enters) &&
           QFile::setPermissions(res.root.path(), everyone_enters); // for the configuration
}

// The bootloader's port after a touch of the device's, found as the update does.
std::optional<QString> enter_bootloader(const SerialPorts& ports) {
    const auto device = find_device(ports);
    if (!device)
        return std::nullopt;
    const auto old_ports = get_ports(ports);
    trigger_bootloader(ports, *device);
    return wait_for_new_port(ports, old_ports, WAIT_LIMIT);
}

} // namespace

class TestAvrdude : public QObject {
    Q_OBJECT

  private slots:
    void writes_the_image_byte_for_byte_data() {
        QTest::addColumn<bool>("full");
        QTest::newRow("small program") << false;
        QTest::newRow("whole application area") << true;
    }
    void writes_the_image_byte_for_byte() {
        QFETCH(bool, full);
        QByteArray binary = read_file(FIRMWARE_BIN);
        const QByteArray hex = full ? full_image(binary) : read_file(FIRMWARE_HEX);
        QVERIFY(!binary.isEmpty() && !hex.isEmpty());
        Simulator sim;
        QVERIFY(sim.ready());
        const Resources res(hex);

        const Run run = update_device(sim.ports(), res.paths);
        QCOMPARE(run.device, std::optional(sim.port("ttyACM0")));
        QCOMPARE(run.bootloader, std::optional(sim.port("ttyACM1")));
        QVERIFY2(!run.failure, qPrintable(run.failure.value_or("")));
        QCOMPARE(sim.flash().size(), FLASH_SIZE);
        QVERIFY(sim.flash() == padded(binary));
        // The device has left its bootloader: its own port is back.
        QTRY_COMPARE(get_ports(sim.ports()), std::set<QString>{sim.port("ttyACM0")});
    }

    void wrong_signature_fails_with_avrdudes_errors() {
        Simulator sim({"--fault", "wrong-signature"});
        QVERIFY(sim.ready());
        const Resources res(read_file(FIRMWARE_HEX));
        const Run run = update_device(sim.ports(), res.paths);
        QVERIFY(run.bootloader);
        QVERIFY(run.failure);
        QVERIFY2(run.failure->contains("expected signature for ATmega32U4 is 1E 95 87"),
                 qPrintable(*run.failure));
        QVERIFY(sim.flash() == padded({}));

        // Unchanged: what avrdude says when run by hand on the same device,
        // once it has left its bootloader.
        QTRY_COMPARE(get_ports(sim.ports()), std::set<QString>{sim.port("ttyACM0")});
        const auto again = enter_bootloader(sim.ports());
        QVERIFY(again);
        QCOMPARE(*run.failure, QString::fromLocal8Bit(direct_errors(res.paths, *again)));
    }

    void missing_configuration_fails_with_avrdudes_errors() {
        Simulator sim;
        QVERIFY(sim.ready());
        const Resources res(read_file(FIRMWARE_HEX), false);
        const Run run = update_device(sim.ports(), res.paths);
        QVERIFY(run.failure);
        QVERIFY2(run.failure->contains("unable to process system wide configuration file"),
                 qPrintable(*run.failure));
        QVERIFY(run.bootloader);
        QCOMPARE(*run.failure, QString::fromLocal8Bit(direct_errors(res.paths, *run.bootloader)));
    }

    // avrdude 7.1 spins for ever once the device is gone; the watchdog ends it.
    void device_vanishing_mid_write_ends_in_failure() {
        Simulator sim({"--fault", "vanish", "--vanish-after-pages", "2"});
        QVERIFY(sim.ready());
        QByteArray binary;
        const Resources res(full_image(binary));
        const Run run = update_device(sim.ports(), res.paths, 1500ms);
        QVERIFY(run.bootloader);
        QVERIFY(run.failure);
        QVERIFY2(run.failure->contains("avrdude: writing 28672 bytes flash"),
                 qPrintable(*run.failure));
        QVERIFY2(run.failure->endsWith("\n" + ENDED_LINE), qPrintable(*run.failure));
        QVERIFY(sim.flash() == padded(binary.left(256))); // the two pages written
        QTRY_VERIFY(get_ports(sim.ports()).empty());
    }

    void silent_bootloader_ends_in_failure() {
        Simulator sim({"--fault", "silent"});
        QVERIFY(sim.ready());
        const Resources res(read_file(FIRMWARE_HEX));
        const Run run = update_device(sim.ports(), res.paths, 1500ms);
        QVERIFY(run.bootloader);
        QVERIFY(run.failure);
        QVERIFY2(run.failure->endsWith(ENDED_LINE), qPrintable(*run.failure));
    }

    void no_bootloader_port_after_the_touch() {
        Simulator sim({"--fault", "no-bootloader"});
        QVERIFY(sim.ready());
        QVERIFY(!enter_bootloader(sim.ports()));
        QCOMPARE(get_ports(sim.ports()), std::set<QString>{sim.port("ttyACM0")});
    }

    // avrdude's own text stays the message; the details say what it means.
    void port_that_will_not_open_data() {
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("reason");    // avrdude's words for it
        QTest::addColumn<QStringList>("named"); // by the details
        QTest::newRow("not permitted")
            << false << "Permission denied" << QStringList{"dialout", "udev rule"};
        QTest::newRow("held by another program")
            << true << "Device or resource busy" << QStringList{"ModemManager", "serial monitor"};
    }
    void port_that_will_not_open() {
        QFETCH(bool, held);
        QFETCH(QString, reason);
        QFETCH(QStringList, named);
        const RefusingPty pty(held);
        QVERIFY(!pty.path.isEmpty());
        const Resources res(read_file(FIRMWARE_HEX));
        QVERIFY2(as_ordinary_user(res), "avrdude cannot be run as nobody (setpriv, util-linux)");

        const Run run = recorded([&](const Progress& progress, Run&) {
            flash_device(res.paths, pty.path, progress, 10s);
        });
        QVERIFY(run.failure);
        QVERIFY2(run.failure->contains("cannot open port " + pty.path + ": " + reason),
                 qPrintable(*run.failure));
        QCOMPARE(*run.failure, QString::fromLocal8Bit(direct_errors(res.paths, pty.path)));
        QVERIFY(!run.details.contains('\n'));
        for (const QString& word : named)
            QVERIFY2(run.details.contains(word), qPrintable(run.details));
    }

    // As on Linux: the device's port leaves, and the bootloader comes back
    // under the same name, which the wait then takes.
    void bootloader_under_the_old_name() {
        Simulator sim({"--fault", "same-name"});
        QVERIFY(sim.ready());
        const Resources res(read_file(FIRMWARE_HEX));
        const Run run = update_device(sim.ports(), res.paths);
        QCOMPARE(run.device, std::optional(sim.port("ttyACM0")));
        QCOMPARE(run.bootloader, std::optional(sim.port("ttyACM0")));
        QVERIFY2(!run.failure, qPrintable(run.failure.value_or("")));
        QVERIFY(sim.flash() == padded(read_file(FIRMWARE_BIN)));
    }
};

QTEST_MAIN(TestAvrdude)
#include "test_avrdude.moc"
