// The whole update as the user runs it: a press on the update button of a
// shown window, the download from a local HTTPS server, the simulated device
// found, touched and programmed by the real avrdude, and the outcome box
// dismissed by its button.
#include "catalogue/tiles.h"
#include "device/simulated_ports.h"
#include "support/device_simulator.h"
#include "support/https_fixture.h"
#include "support/window_harness.h"
#include "transfer/http_client.h"
#include "update/update.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>

using namespace std::chrono_literals;

namespace {

using Json = nlohmann::ordered_json;

constexpr int FLASH_SIZE = 32 * 1024;
// Past the simulator's re-enumeration (0.3 s), far below its bootloader's wait (8 s).
constexpr std::chrono::milliseconds SHORT_PORT_LIMIT{1500};
constexpr int UPDATE_END_MS = 30'000;
constexpr std::chrono::milliseconds BOX_LOOK{20};
const QString BUILD = "Korvane";
const QString OTHER_BUILD = "Korvane beta";
const QColor ACCENT("#005A9E");

// A message box as it stood on screen, and the window beside it.
struct Box {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    Qt::TextFormat format;
    bool button_enabled;
    bool running;
    int bar;
};

// Dismisses every message box by its OK button, as the user would, noting
// what it showed first.
class BoxClicker : public QObject {
  public:
    explicit BoxClicker(const Window& w) : w_(w) {
        connect(&timer_, &QTimer::timeout, this, &BoxClicker::look);
        timer_.start(BOX_LOOK);
    }
    QList<Box> boxes;

  private:
    void look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        boxes << Box{
            box->windowTitle(),         box->text(),       box->icon(),         box->textFormat(),
            w_.update_btn->isEnabled(), w_.update_running, w_.progress->value()};
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            box->reject();
    }

    const Window& w_;
    QTimer timer_;
};

// The port seam around another one, counting how often the update used it.
struct PortUse {
    std::atomic<int> lists = 0;
    std::atomic<int> touches = 0;
};

SerialPorts counted(const SerialPorts& inner, PortUse& use) {
    return {.list =
                [inner, &use] {
                    ++use.lists;
                    return inner.list();
                },
            .touch =
                [inner, &use](const QString& name) {
                    ++use.touches;
                    inner.touch(name);
                }};
}

QString sha256(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

QByteArray firmware_hex() {
    return read_file(FIRMWARE_HEX);
}

// The flash after the firmware image has been written into a blank device.
QByteArray flashed(const QByteArray& image) {
    return image.leftJustified(FLASH_SIZE, char(0xFF));
}

// A catalogue of one build served as /firmware.hex; no digest when `digest` is empty.
Json catalogue_for(const HttpsFixture& server, const QString& digest) {
    return Json{{BUILD.toStdString(),
                 {{"description", "Release build"},
                  {"url", server.url("/firmware.hex")},
                  {"sha256", digest.toStdString()}}}};
}

nlohmann::json firmware_route() {
    return {{"/firmware.hex", {{"body_file", FIRMWARE_HEX}}}};
}

// The request paths the server saw, oldest first.
QStringList requested(const HttpsFixture& server) {
    QStringList paths;
    for (const auto& request : server.requests())
        paths << QString::fromStdString(request.at("path").get<std::string>());
    return paths;
}

// What the user sees of the download of a build with a digest.
QStringList download_texts() {
    return {"Downloading firmware...", "Downloading 100%", "Verifying firmware..."};
}

// A shown window wired to an updater as the program wires it.
struct Harness {
    std::unique_ptr<Window> w = build_window(QString(), QSize(1366, 768));
    UiBridge bridge{w->root.get()};
    ShownTexts shown{w->status_line};
    BoxClicker boxes{*w};
    Json catalogue;
    PortUse port_use;
    std::unique_ptr<Updater> updater;

    Harness(Json firmware_data, const SerialPorts& ports, const ResourcePaths& paths,
            const HttpsFixture& server, std::chrono::milliseconds new_port_limit = NEW_PORT_LIMIT)
        : catalogue(std::move(firmware_data)) {
        updater = std::make_unique<Updater>(UpdateContext{
            .bridge = bridge,
            .window = *w,
            .firmware_data = catalogue,
            .paths = paths,
            .ports = counted(ports, port_use),
            .download = {.ca_bundle = server.ca_path(), .connect_timeout = 5s, .stall_timeout = 5s},
            .new_port_limit = new_port_limit});
        w->on_update = [this] { start_update(*updater); };
        w->root->show();
        if (!QTest::qWaitForWindowExposed(w->root.get()))
            qWarning("the window was not exposed");
        shown.texts.clear();
    }
    ~Harness() {
        bridge.close();
        updater.reset();
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // What a press on the build's tile leaves behind.
    void choose(const QString& name) {
        w->firmware_var = name;
        enable_update_btn(*w);
    }
    void press() const { QTest::mouseClick(w->update_btn, Qt::LeftButton); }
    // Until the worker has enabled the button again and cleared the flag.
    [[nodiscard]] bool ended() const {
        return QTest::qWaitFor([this] { return !w->update_running; }, UPDATE_END_MS);
    }
};

} // namespace

class TestUpdate : public QObject {
    Q_OBJECT
    CurlGlobal curl_;
    std::unique_ptr<HttpsFixture> server_; // one for all: it takes a while to start

  private slots:
    void initTestCase() { server_ = std::make_unique<HttpsFixture>(); }
    void cleanupTestCase() { server_.reset(); }

    // Through to the device's answer: its flash, or avrdude's complaint.
    void programs_the_device_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("bootloader"); // the port that "Bootloader on" names
        QTest::addColumn<QString>("error");      // part of the box's text; empty: success
        QTest::newRow("success") << QStringList() << "ttyACM1" << QString();
        // No new name within the limit: the device's own port stays in use,
        // and there the bootloader answers.
        QTest::newRow("bootloader under the old name")
            << QStringList{"--fault", "same-name"} << "ttyACM0" << QString();
        // No port at all within the limit: avrdude cannot open the old one.
        QTest::newRow("bootloader too late")
            << QStringList{"--reenumerate-delay", "30"} << "ttyACM0"
            << "cannot open port";
        QTest::newRow("wrong signature") << QStringList{"--fault", "wrong-signature"} << "ttyACM1"
                                         << "expected signature for ATmega32U4 is 1E 95 87";
    }
    void programs_the_device() {
        QFETCH(QStringList, options);
        QFETCH(QString, bootloader);
        QFETCH(QString, error);
        const bool succeeds = error.isEmpty();
        HttpsFixture& server = *server_;
        server.set_routes(firmware_route());
        Simulator sim(options);
        QVERIFY(sim.ready());
        const Resources res;
        Harness h(catalogue_for(server, sha256(firmware_hex())), sim.ports(), res.paths, server,
                  SHORT_PORT_LIMIT);
        h.choose(BUILD);

        h.press();
        QVERIFY(h.ended());

        const QString app_port = sim.port("ttyACM0");
        const QString boot_port = sim.port(bootloader.toLatin1().constData());
        QCOMPARE(h.shown.texts, download_texts()
                                    << "Device detected on " + app_port << "Entering bootloader..."
                                    << "Bootloader on " + boot_port << "Flashing firmware..."
                                    << (succeeds ? "Update completed" : "Error"));
        QCOMPARE(h.boxes.boxes.size(), 1);
        const Box& box = h.boxes.boxes.first();
        QCOMPARE(box.title, succeeds ? "Success" : "Error");
        QCOMPARE(box.icon, succeeds ? QMessageBox::Information : QMessageBox::Critical);
        if (succeeds) {
            QCOMPARE(box.text, "Firmware updated successfully");
            QCOMPARE(box.bar, 100);
        } else {
            QVERIFY2(box.text.contains(error), qPrintable(box.text));
        }
        QVERIFY(!box.button_enabled);
        QVERIFY(h.w->update_btn->isEnabled());
        QCOMPARE(h.port_use.touches.load(), 1);

        const QByteArray image = read_file(FIRMWARE_BIN);
        if (succeeds) {
            QCOMPARE(h.w->progress->maximum(), 100);
            QCOMPARE(h.w->progress->value(), 100);
            QVERIFY(sim.flash() == flashed(image));
        } else if (bootloader == "ttyACM1") {
            QTRY_VERIFY(sim.flash() == flashed({})); // the session ended without a write
        } else {
            // Word for word what avrdude says on that port, which is still missing.
            QCOMPARE(box.text, QString::fromLocal8Bit(direct_errors(res.paths, app_port)));
        }
    }

    void no_device_after_the_download_data() {
        QTest::addColumn<QByteArray>("port_list"); // empty: no list at all
        QTest::newRow("no ports") << QByteArray();
        const nlohmann::json others{
            {"ports",
             {{{"name", "/dev/ttyS0"}, {"description", "Communications Port"}},
              {{"name", "/dev/ttyUSB0"}, {"description", "arduino uno"}}}}}; // case counts
        QTest::newRow("no matching port") << QByteArray::fromStdString(others.dump());
    }
    void no_device_after_the_download() {
        QFETCH(QByteArray, port_list);
        HttpsFixture& server = *server_;
        server.set_routes(firmware_route());
        const QTemporaryDir dir;
        if (!port_list.isEmpty())
            QVERIFY(write_file(dir.filePath("ports.json"), port_list));
        const Resources res;
        Harness h(catalogue_for(server, sha256(firmware_hex())),
                  simulated_ports(dir.filePath("ports.json")), res.paths, server);
        h.choose(BUILD);

        h.press();
        QVERIFY(h.ended());
        QCOMPARE(h.shown.texts, download_texts() << "Error");
        QCOMPARE(read_file(res.paths.HEX_FILE), firmware_hex());
        QCOMPARE(h.boxes.boxes.size(), 1);
        QCOMPARE(h.boxes.boxes.first().title, "Error");
        QCOMPARE(h.boxes.boxes.first().text, "Device not detected");
        QVERIFY(!h.boxes.boxes.first().button_enabled);
        QVERIFY(h.w->update_btn->isEnabled());
        QCOMPARE(h.port_use.touches.load(), 0);
    }

    void digest_mismatch_leaves_the_device_alone() {
        HttpsFixture& server = *server_;
        server.set_routes(firmware_route());
        Simulator sim;
        QVERIFY(sim.ready());
        const Resources res;
        Harness h(catalogue_for(server, sha256("another build")), sim.ports(), res.paths, server);
        h.choose(BUILD);

        h.press();
        QVERIFY(h.ended());
        QCOMPARE(h.shown.texts, download_texts() << "Error");
        QCOMPARE(h.boxes.boxes.size(), 1);
        QCOMPARE(h.boxes.boxes.first().title, "Error");
        QCOMPARE(h.boxes.boxes.first().text, "Firmware verification failed");
        QVERIFY(h.w->update_btn->isEnabled());
        // Not even looked for, and still running its own firmware.
        QCOMPARE(h.port_use.lists.load(), 0);
        QCOMPARE(get_ports(sim.ports()), std::set<QString>{sim.port("ttyACM0")});
        QVERIFY(sim.flash().isEmpty()); // no programming session
    }

    // The box shows the failure's message as it is, also when a catalogue
    // text in it looks like markup.
    void error_box_shows_markup_as_text() {
        HttpsFixture& server = *server_;
        const Resources res;
        const Json catalogue{{BUILD.toStdString(), {{"url", "<b>firmware</b>.hex"}}}};
        Harness h(catalogue, SerialPorts{}, res.paths, server);
        h.choose(BUILD);

        h.press();
        QVERIFY(h.ended());
        QCOMPARE(h.boxes.boxes.size(), 1);
        const Box& box = h.boxes.boxes.first();
        QCOMPARE(box.text,
                 "The download address of \"Korvane\" is not a valid URL: <b>firmware</b>.hex");
        QCOMPARE(box.format, Qt::PlainText);
    }

    // A second press while an update runs starts nothing; a tile press then
    // changes the selection for the next update and nothing else.
    void presses_during_an_update() {
        HttpsFixture& server = *server_;
        server.set_routes(
            {{"/korvane.hex", {{"body", "first"}}}, {"/beta.hex", {{"body", "second"}}}});
        const qsizetype earlier = requested(server).size();
        const Resources res;
        const Json catalogue{{BUILD.toStdString(), {{"url", server.url("/korvane.hex")}}},
                             {OTHER_BUILD.toStdString(), {{"url", server.url("/beta.hex")}}}};
        Harness h(catalogue,
                  SerialPorts{.list = [] { return std::vector<PortInfo>(); },
                              .touch = [](const QString&) {}},
                  res.paths, server);
        QWidget* tile = create_firmware_tile(*h.w, BUILD, "Release build");
        QWidget* other_tile = create_firmware_tile(*h.w, OTHER_BUILD, "Test build");
        QTest::mouseClick(tile, Qt::LeftButton);
        QVERIFY(h.w->update_btn->isEnabled());

        // While the worker downloads, on the UI thread.
        QObject::connect(
            h.w->progress, &QProgressBar::valueChanged, h.w->progress,
            [other_tile] { QTest::mouseClick(other_tile, Qt::LeftButton); },
            Qt::SingleShotConnection);
        h.press();
        QVERIFY(h.w->update_btn->isEnabled()); // the worker has not disabled it yet
        h.press();
        QVERIFY(h.ended());

        QCOMPARE(requested(server).mid(earlier), QStringList{"/korvane.hex"});
        QCOMPARE(read_file(res.paths.HEX_FILE), "first");
        QCOMPARE(h.shown.texts, QStringList({"Ready to update", "Downloading firmware...",
                                             "Downloading 100%", "Error"}));
        QCOMPARE(h.boxes.boxes.size(), 1);
        QVERIFY(!h.boxes.boxes.first().button_enabled);
        QCOMPARE(h.w->firmware_var, OTHER_BUILD);
        QCOMPARE(tile_border_colour(other_tile), ACCENT);

        // The next press installs the build chosen meanwhile.
        h.press();
        QVERIFY(h.ended());
        QCOMPARE(requested(server).mid(earlier), QStringList({"/korvane.hex", "/beta.hex"}));
        QCOMPARE(read_file(res.paths.HEX_FILE), "second");
        QCOMPARE(h.boxes.boxes.size(), 2);
    }

    // As the program ends: the close button ends the event loop, the bridge
    // is closed, and the updater waits for its worker.
    void closing_the_window_during_an_update_data() {
        QTest::addColumn<bool>("while_flashing"); // else while downloading
        QTest::newRow("while downloading") << false;
        QTest::newRow("while flashing") << true;
    }
    void closing_the_window_during_an_update() {
        QFETCH(bool, while_flashing);
        const std::string body(10 * PIECE_SIZE, 'x');
        HttpsFixture& server = *server_;
        server.set_routes({{"/firmware.hex", {{"body_file", FIRMWARE_HEX}}},
                           {"/slow.hex", {{"body", body}, {"piece_delay_s", 0.2}}}});
        Simulator sim;
        QVERIFY(sim.ready());
        const Resources res;
        Json catalogue = catalogue_for(server, QString());
        if (!while_flashing)
            catalogue[BUILD.toStdString()]["url"] = server.url("/slow.hex");
        Harness h(catalogue, sim.ports(), res.paths, server);
        h.choose(BUILD);
        auto* close = h.w->root->findChild<QPushButton*>("close_btn");
        QVERIFY(close);

        QTimer::singleShot(0, h.w->update_btn, [&h] { h.press(); });
        const auto at_the_moment = [&h, while_flashing] {
            if (while_flashing)
                return h.w->progress->maximum() == 0; // busy: avrdude runs
            return !h.shown.texts.isEmpty() && h.shown.texts.last().endsWith('%');
        };
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, close, [&] {
            if (h.w->update_running && at_the_moment()) {
                watch.stop();
                QTest::mouseClick(close, Qt::LeftButton);
            }
        });
        watch.start(10ms);
        QTimer deadline; // the window was never closed
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        deadline.start(UPDATE_END_MS);
        QCOMPARE(QCoreApplication::exec(), 0);
        h.bridge.close();
        h.updater.reset(); // returns once the worker has ended

        QVERIFY(h.boxes.boxes.isEmpty());
        if (while_flashing) {
            QCOMPARE(h.shown.texts.last(), "Flashing firmware...");
            QTRY_VERIFY(sim.flash() == flashed(read_file(FIRMWARE_BIN))); // the tool ran to its end
        } else {
            QVERIFY2(h.shown.texts.last().startsWith("Downloading "),
                     qPrintable(h.shown.texts.last()));
            // The download stopped at the worker's next report.
            QVERIFY(read_file(res.paths.HEX_FILE).size() < qsizetype(body.size()));
            QCOMPARE(h.port_use.lists.load(), 0);
        }
    }
};

QTEST_MAIN(TestUpdate)
#include "test_update.moc"
