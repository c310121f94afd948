// The update of a device that is not where a kind update expects it: already
// in its bootloader, left with broken firmware by an interrupted update and
// recovered through "Recover" and its reset button, back under the same name
// faster than one poll, late to be given to the user, beside another board
// that must not be touched, or with avrdude gone. The real avrdude writes the
// simulated device, and each flash is compared byte for byte.
#include "transfer/http_client.h"
#include "update_harness.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const QString RESET_TEXT = "Press the reset button on your device";
constexpr int PAGE_SIZE = 128;
// The reset is pressed this long after the wait has begun.
constexpr int PRESS_AFTER_MS = 3000;
// Far inside the 10 s that the touch's wait may take: the bootloader is taken
// at once. A loaded 2-core machine paints late, hence not less.
constexpr qint64 AT_ONCE_MS = 4000;
// Past a cut write's watchdog and the device's replug, far below avrdude's
// own 30 s.
constexpr std::chrono::milliseconds CUT_SILENCE{1500};

// The texts shown, with the wait's countdown as one line, "Press the reset
// button on your device" and how many texts of it there were.
QStringList folded(const QStringList& texts, int* countdown = nullptr) {
    QStringList result;
    int count = 0;
    for (const QString& text : texts) {
        if (!text.startsWith(RESET_TEXT)) {
            result << text;
            continue;
        }
        if (count++ == 0)
            result << RESET_TEXT;
    }
    if (countdown != nullptr)
        *countdown = count;
    return result;
}

// Presses the device's reset button `presses` times, 0.3 s apart,
// PRESS_AFTER_MS after the status line first asks for it.
struct ResetPresser : QObject {
    ResetPresser(Harness& h, Simulator& sim, int presses) {
        QObject::connect(&look, &QTimer::timeout, this, [&h, &sim, presses, this] {
            if (!status_line(*h.w)->text().startsWith(RESET_TEXT))
                return;
            look.stop();
            busy_while_waiting = progress_bar(*h.w)->maximum() == 0;
            asked = status_line(*h.w)->text();
            screenshot("reset-wait");
            for (int i = 0; i < presses; ++i)
                QTimer::singleShot(PRESS_AFTER_MS + 300 * i, this, [&sim] { sim.press_reset(); });
        });
        look.start(20ms);
    }
    QTimer look;
    bool busy_while_waiting = false;
    QString asked; // the first text of the wait
};

struct World {
    Simulator sim;
    Resources res;
    explicit World(const QStringList& options) : sim(options) {}
};

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT
    CurlGlobal curl_;
    std::unique_ptr<HttpsFixture> server_;

  private slots:
    void initTestCase() {
        server_ = std::make_unique<HttpsFixture>();
        server_->set_routes(firmware_route());
    }
    void cleanupTestCase() { server_.reset(); }

    // Blank, or just reset by hand: listed with the bootloader's identity,
    // written at once without a touch, long before the touch's 10 s wait.
    void device_in_its_bootloader_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("blank flash") << "blank";
        QTest::newRow("reset pressed before the update") << "in-bootloader";
    }
    void device_in_its_bootloader() {
        QFETCH(QString, fault);
        World world({"--fault", fault});
        QVERIFY(world.sim.ready());
        Harness h(catalogue_for(*server_, sha256(firmware_hex())), world.sim.ports(),
                  world.res.paths, *server_);
        QElapsedTimer clock;
        clock.start();
        TimedTexts timed(status_line(*h.w), clock);
        h.choose(BUILD);

        h.press();
        QVERIFY(h.ended());

        const QString port = world.sim.port("ttyACM1");
        QCOMPARE(h.shown.texts, download_texts()
                                    << "Device detected on " + port << "Bootloader on " + port
                                    << "Flashing firmware..."
                                    << "Update completed");
        QCOMPARE(h.port_use.touches.load(), 0);
        const qint64 found =
            timed.shown_at["Bootloader on " + port] - timed.shown_at["Device detected on " + port];
        QVERIFY2(found < AT_ONCE_MS, qPrintable(QString::number(found)));
        QCOMPARE(h.boxes.boxes.size(), 1);
        QCOMPARE(h.boxes.boxes.first().title, "Success");
        QVERIFY(world.sim.flash() == flashed(read_file(FIRMWARE_BIN)));
    }

    // An interrupted update left broken firmware: no port at all. "Recover"
    // waits for the reset button, then writes the firmware already downloaded.
    void broken_firmware_recovered_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("presses");
        QTest::newRow("one press") << QStringList{"--fault", "broken-app"} << 1;
        QTest::newRow("a board that needs two quick presses")
            << QStringList{"--fault", "broken-app", "--double-press"} << 2;
    }
    void broken_firmware_recovered() {
        QFETCH(QStringList, options);
        QFETCH(int, presses);
        World world(options);
        QVERIFY(world.sim.ready());
        Harness h(catalogue_for(*server_, sha256(firmware_hex())), world.sim.ports(),
                  world.res.paths, *server_);
        h.boxes.answer = [](const Box& box) {
            if (box.text != "Device not detected")
                return QString();
            screenshot("device-not-detected");
            return QString("Recover");
        };
        const int requests = int(server_->requests().size());
        ResetPresser presser(h, world.sim, presses);
        h.choose(BUILD);

        h.press();
        QVERIFY(h.ended());

        const QString boot = world.sim.port("ttyACM1");
        int countdown = 0;
        QCOMPARE(folded(h.shown.texts, &countdown),
                 download_texts() << "Error"
                                  << "Verifying firmware..." << RESET_TEXT
                                  << "Bootloader on " + boot << "Flashing firmware..."
                                  << "Update completed");
        QCOMPARE(presser.asked, RESET_TEXT + " (60 s)");
        QVERIFY2(countdown >= 3, qPrintable(h.shown.texts.join('\n'))); // it counts down
        QVERIFY(presser.busy_while_waiting);
        QCOMPARE(h.boxes.boxes.size(), 2);
        const Box& missing = h.boxes.boxes.first();
        QCOMPARE(missing.text, "Device not detected");
        QVERIFY2(missing.buttons.contains("OK") && missing.buttons.contains("Recover"),
                 qPrintable(missing.buttons.join(',')));
        QVERIFY(!missing.button_enabled);
        QCOMPARE(h.boxes.boxes.last().title, "Success");
        QVERIFY(!h.boxes.boxes.last().buttons.contains("Recover"));
        QVERIFY(!h.boxes.boxes.last().button_enabled);           // disabled throughout
        QCOMPARE(int(server_->requests().size()), requests + 1); // downloaded once
        QCOMPARE(h.port_use.touches.load(), 0);
        QVERIFY(world.sim.flash() == flashed(read_file(FIRMWARE_BIN)));
    }

    // A cable pulled during the write: avrdude is ended, the box offers
    // "Recover", and the device, plugged in again with broken firmware, is
    // written once its reset button is pressed.
    void update_cut_short_then_recovered() {
        World world({"--fault", "cut-write", "--vanish-after-pages", "1"});
        QVERIFY(world.sim.ready());
        const QByteArray image = read_file(FIRMWARE_BIN);
        QVERIFY(image.size() > PAGE_SIZE); // a write of more than one page
        Harness h(catalogue_for(*server_, QString()), world.sim.ports(), world.res.paths, *server_);
        h.updater->context.silence_limit = CUT_SILENCE;
        QByteArray cut_flash; // as the cut left it
        h.boxes.answer = [&](const Box& box) {
            if (box.title != "Error")
                return QString();
            cut_flash = world.sim.flash();
            screenshot("write-cut-short");
            return QString("Recover");
        };
        ResetPresser presser(h, world.sim, 1);
        h.choose(BUILD);

        h.press();
        QVERIFY(h.ended());

        const QString app = world.sim.port("ttyACM0");
        const QString boot = world.sim.port("ttyACM1");
        QCOMPARE(
            folded(h.shown.texts),
            QStringList({"Downloading firmware...", "Downloading 100%", "Device detected on " + app,
                         "Entering bootloader...", "Bootloader on " + boot, "Flashing firmware...",
                         "Error", RESET_TEXT, "Bootloader on " + boot, "Flashing firmware...",
                         "Update completed"}));
        QCOMPARE(h.boxes.boxes.size(), 2);
        const Box& cut = h.boxes.boxes.first();
        QVERIFY2(cut.text.contains("The programmer stopped responding and was ended."),
                 qPrintable(cut.text));
        QVERIFY(cut.buttons.contains("Recover"));
        QVERIFY(cut_flash == flashed(image.left(PAGE_SIZE))); // the first page only
        QCOMPARE(h.boxes.boxes.last().title, "Success");
        QCOMPARE(h.port_use.touches.load(), 1);
        QVERIFY(world.sim.flash() == flashed(image));
    }

    // The bootloader back under the device's name within 0.05 s, between
    // two polls: taken by its identity at the next poll.
    void bootloader_back_faster_than_one_poll() {
        World world({"--fault", "fast-return"});
        QVERIFY(world.sim.ready());
        Harness h(catalogue_for(*server_, QString()), world.sim.ports(), world.res.paths, *server_);
        QElapsedTimer clock;
        clock.start();
        TimedTexts timed(status_line(*h.w), clock);
        h.choose(BUILD);

        h.press();
        QVERIFY(h.ended());

        const QString port = world.sim.port("ttyACM0");
        QCOMPARE(h.shown.texts, QStringList({"Downloading firmware...", "Downloading 100%",
                                             "Device detected on " + port, "Entering bootloader...",
                                             "Bootloader on " + port, "Flashing firmware...",
                                             "Update completed"}));
        const qint64 waited =
            timed.shown_at["Bootloader on " + port] - timed.shown_at["Entering bootloader..."];
        QVERIFY2(waited < AT_ONCE_MS, qPrintable(QString::number(waited)));
        QVERIFY(world.sim.flash() == flashed(read_file(FIRMWARE_BIN)));
    }

    // The bootloader's port listed 0.7 s before this user may open it, as
    // udev leaves it: avrdude starts once it may. Root opens it regardless,
    // so test_update_late_permission runs this as nobody.
    void port_given_to_the_user_late() {
        if (::geteuid() == 0)
            QSKIP("root opens any port: test_recovery_as_user runs this as nobody");
        World world({"--fault", "late-permission"});
        QVERIFY(world.sim.ready());
        Harness h(catalogue_for(*server_, QString()), world.sim.ports(), world.res.paths, *server_);
        h.choose(BUILD);

        h.press();
        QVERIFY(h.ended());

        QCOMPARE(h.boxes.boxes.size(), 1);
        QVERIFY2(h.boxes.boxes.first().title == "Success",
                 qPrintable(h.boxes.boxes.first().text + h.boxes.boxes.first().details));
        QVERIFY(world.sim.flash() == flashed(read_file(FIRMWARE_BIN)));
    }

    // Another board listed first, also "USB Serial Device" to Windows: never
    // opened, neither touched nor written.
    void other_device_listed_first_data() {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("device described as Arduino") << QStringList{"--fault", "other-device"};
        QTest::newRow("both described as Windows does")
            << QStringList{"--fault", "other-device", "--description", "USB Serial Device"};
    }
    void other_device_listed_first() {
        QFETCH(QStringList, options);
        World world(options);
        QVERIFY(world.sim.ready());
        QCOMPARE(world.sim.ports().list().front().name, world.sim.port("ttyACM7"));
        Harness h(catalogue_for(*server_, QString()), world.sim.ports(), world.res.paths, *server_);
        h.choose(BUILD);

        h.press();
        QVERIFY(h.ended());

        QCOMPARE(h.shown.texts.at(2), "Device detected on " + world.sim.port("ttyACM0"));
        QCOMPARE(h.boxes.boxes.size(), 1);
        QCOMPARE(h.boxes.boxes.first().title, "Success");
        QVERIFY(world.sim.flash() == flashed(read_file(FIRMWARE_BIN)));
        QCOMPARE(world.sim.other_device_log(), QStringList());
    }

    // avrdude or its configuration gone (an antivirus may quarantine the
    // tool): the update fails naming the file, and the device is untouched.
    void programmer_missing_data() {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("named");
        QTest::newRow("avrdude") << "tool"
                                 << "The programmer tool is missing: ";
        QTest::newRow("avrdude not executable") << "not executable"
                                                << "The programmer tool cannot be run: ";
        QTest::newRow("avrdude.conf") << "conf"
                                      << "The programmer's configuration file is missing: ";
    }
    void programmer_missing() {
        QFETCH(QString, missing);
        QFETCH(QString, named);
        World world({});
        QVERIFY(world.sim.ready());
        const ResourcePaths& paths = world.res.paths;
        const QString file = missing == "conf" ? paths.AVRDUDE_CONF : paths.AVRDUDE_PATH;
        QVERIFY(QFile::remove(file));
        if (missing == "not executable")
            QVERIFY(write_file(file, "#!/bin/sh\n"));
        Harness h(catalogue_for(*server_, QString()), world.sim.ports(), paths, *server_);
        h.boxes.answer = [&missing](const Box&) {
            screenshot("programmer-missing-" + QString(missing).replace(' ', '-'));
            return QString();
        };
        h.choose(BUILD);

        h.press();
        QVERIFY(h.ended());

        QCOMPARE(h.shown.texts,
                 QStringList({"Downloading firmware...", "Downloading 100%", "Error"}));
        QCOMPARE(h.boxes.boxes.size(), 1);
        QCOMPARE(h.boxes.boxes.first().text, named + file);
        QVERIFY(!h.boxes.boxes.first().buttons.contains("Recover"));
        QCOMPARE(h.port_use.touches.load(), 0);
        QCOMPARE(h.port_use.lists.load(), 0);
        QCOMPARE(get_ports(world.sim.ports()), std::set<QString>{world.sim.port("ttyACM0")});
        QVERIFY(world.sim.flash().isEmpty()); // no programming session
    }
};

QTEST_MAIN(TestRecovery)
#include "test_recovery.moc"
