// The whole update as the user runs it: a press on the update button of a
// shown window, the download from a local HTTPS server, the simulated device
// found, touched and programmed by the real avrdude, and the outcome box
// dismissed by its button.
#include "support/hex_text.h"
#include "transfer/http_client.h"
#include "update_harness.h"
#include "window/tiles.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QScrollBar>
#include <QTextEdit>
#include <functional>

using namespace std::chrono_literals;

namespace {

// For the rows whose bootloader never comes in time, so that they do not wait
// the program's whole 10 s. Where the bootloader does come (0.3 s after the
// touch; 0.8 s under the same name), the program's own NEW_PORT_LIMIT is used:
// a loaded machine can outrun a short limit, and 9 s of that one are slack.
constexpr std::chrono::milliseconds SHORT_PORT_LIMIT{1500};
// Half the bootloader's wait: its port is listed 0.8 s after the touch.
constexpr qint64 BOOTLOADER_FOUND_MS = 4000;
// Beyond what a worker ending at its next report must wait for: a sanitizer
// build on a loaded 2-core machine. Within it a worker that waited for the
// whole 10 s port wait, a network limit or avrdude would still be caught.
constexpr int JOIN_SLACK_MS = 8'000;
const QString OTHER_BUILD = "Korvane beta";

// What the device's flash holds once the program has ended.
enum class Flash { Any, Empty, Image, Partial /* the firmware file cut short */ };

// One moment at which the window is closed during an update, and what the
// program must have done by its end.
struct Closing {
    QStringList faults = {};                          // the simulator's
    bool slow_download = false;                       // the firmware comes in slow pieces
    bool wrong_digest = false;                        // the catalogue's digest is another build's
    bool recover = false;                             // the first box is left by "Recover"
    std::function<bool(const Harness&)> reached = {}; // the moment has come
    bool box_row = false;     // a box is up then: the system closes the window
    int join_limit_ms = 0;    // for the updater to let its worker go
    QString last_text = {};   // the status line's last text
    bool text_prefix = false; // ...or how it starts
    QString box_title = {};   // of the one box shown, if any
    QString box_text = {};    // its text, where it matters
    int touches = -1;         // -1: not checked
    int lists = -1;           // times the ports were listed; -1: not checked
    Flash flash = Flash::Any;
    // The wait for the bootloader's port.
    std::chrono::milliseconds port_limit = NEW_PORT_LIMIT;
};

const QColor ACCENT("#005A9E");

// The request paths the server saw, oldest first.
QStringList requested(const HttpsFixture& server) {
    QStringList paths;
    for (const auto& request : server.requests())
        paths << QString::fromStdString(request.at("path").get<std::string>());
    return paths;
}

} // namespace

Q_DECLARE_METATYPE(Closing)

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
        QTest::addColumn<int>("port_limit_ms");  // the wait for the bootloader's port
        const int limit = int(NEW_PORT_LIMIT.count());
        QTest::newRow("success") << QStringList() << "ttyACM1" << QString() << limit;
        // As a German Windows lists it: found by its USB identity.
        QTest::newRow("ports described in German")
            << QStringList{"--description", "Serielles USB-Gerät"} << "ttyACM1" << QString()
            << limit;
        // The bootloader back under the device's own name: taken once listed.
        QTest::newRow("bootloader under the old name")
            << QStringList{"--fault", "same-name"} << "ttyACM0" << QString() << limit;
        // No port at all within the limit: avrdude cannot open the old one.
        // The port comes 28.5 s after the short limit's end.
        QTest::newRow("bootloader too late")
            << QStringList{"--reenumerate-delay", "30"} << "ttyACM0"
            << "cannot open port" << int(SHORT_PORT_LIMIT.count());
        QTest::newRow("wrong signature")
            << QStringList{"--fault", "wrong-signature"} << "ttyACM1"
            << "expected signature for ATmega32U4 is 1E 95 87" << limit;
    }
    void programs_the_device() {
        QFETCH(QStringList, options);
        QFETCH(QString, bootloader);
        QFETCH(QString, error);
        QFETCH(int, port_limit_ms);
        const bool succeeds = error.isEmpty();
        HttpsFixture& server = *server_;
        server.set_routes(firmware_route());
        Simulator sim(options);
        QVERIFY(sim.ready());
        const Resources res;
        const ToolRecord tool(res.paths);
        Harness h(catalogue_for(server, sha256(firmware_hex())), sim.ports(), res.paths, server,
                  std::chrono::milliseconds(port_limit_ms));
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
            // avrdude talks on standard error also when it succeeds: only its
            // status counts.
            QCOMPARE(tool.status(), "0");
            QVERIFY2(tool.errors().contains("avrdude"), tool.errors().constData());
        } else {
            QVERIFY2(box.text.contains(error), qPrintable(box.text));
            QVERIFY(tool.status() != "0");
            QCOMPARE(box.text, box_text(QString::fromLocal8Bit(tool.errors())).text);
        }
        QVERIFY(!box.button_enabled);
        QVERIFY(update_btn(*h.w)->isEnabled());
        QCOMPARE(h.w->focusWidget(), update_btn(*h.w)); // where the keyboard was
        QCOMPARE(h.port_use.touches.load(), 1);

        const QByteArray image = read_file(FIRMWARE_BIN);
        if (succeeds) {
            QCOMPARE(progress_bar(*h.w)->maximum(), 100);
            QCOMPARE(progress_bar(*h.w)->value(), 100);
            QVERIFY(sim.flash() == flashed(image));
        } else if (bootloader == "ttyACM1") {
            QTRY_VERIFY(sim.flash() == flashed({})); // the session ended without a write
        } else {
            // Word for word what avrdude says on that port, which is still missing.
            QCOMPARE(box.text, QString::fromLocal8Bit(direct_errors(res.paths, app_port)));
        }
    }

    // As a real board on Linux: the device's port leaves after the touch, no
    // port is listed for half a second, and the bootloader comes back under
    // the same name. With the real 10-second limit it is taken as soon as it
    // is listed, well inside the 8 s it waits for a programmer.
    void bootloader_back_under_the_devices_name() {
        HttpsFixture& server = *server_;
        server.set_routes(firmware_route());
        Simulator sim({"--fault", "same-name"});
        QVERIFY(sim.ready());
        const Resources res;
        const ToolRecord tool(res.paths);
        Harness h(catalogue_for(server, sha256(firmware_hex())), sim.ports(), res.paths, server);
        QElapsedTimer clock;
        clock.start();
        TimedTexts timed(status_line(*h.w), clock);
        h.choose(BUILD);

        h.press();
        QVERIFY(h.ended());

        const QString port = sim.port("ttyACM0");
        const QString bootloader_text = "Bootloader on " + port;
        QCOMPARE(h.shown.texts, download_texts()
                                    << "Device detected on " + port << "Entering bootloader..."
                                    << bootloader_text << "Flashing firmware..."
                                    << "Update completed");
        QCOMPARE(h.boxes.boxes.size(), 1);
        QCOMPARE(h.boxes.boxes.first().title, "Success");
        QCOMPARE(h.boxes.boxes.first().text, "Firmware updated successfully");
        QCOMPARE(tool.status(), "0");
        QVERIFY(sim.flash() == flashed(read_file(FIRMWARE_BIN)));
        const qint64 waited =
            timed.shown_at[bootloader_text] - timed.shown_at["Entering bootloader..."];
        QVERIFY2(waited < BOOTLOADER_FOUND_MS, qPrintable(QString::number(waited)));
    }

    void no_device_after_the_download_data() {
        QTest::addColumn<QByteArray>("port_list"); // empty: no list at all
        QTest::addColumn<QStringList>("seen");     // the port lines of the box's details
        QTest::newRow("no ports") << QByteArray() << QStringList{"No serial ports are present."};
        const nlohmann::json others{
            {"ports",
             {{{"name", "/dev/ttyS0"}, {"description", "Communications Port"}},
              // Case counts; an Arduino Uno's USB identity is not the device's.
              {{"name", "/dev/ttyUSB0"},
               {"description", "arduino uno"},
               {"vid", "2341"},
               {"pid", "0043"}}}}};
        QTest::newRow("no matching port")
            << QByteArray::fromStdString(others.dump())
            << QStringList{"Serial ports present:", "  /dev/ttyS0: Communications Port",
                           "  /dev/ttyUSB0: arduino uno (USB 2341:0043)"};
    }
    void no_device_after_the_download() {
        QFETCH(QByteArray, port_list);
        QFETCH(QStringList, seen);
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
        // What the program saw, then what to check.
        const QString details = h.boxes.boxes.first().details;
        QCOMPARE(details.split('\n').first(seen.size()), seen);
        QVERIFY2(details.contains("charge-only") && details.contains("dialout"),
                 qPrintable(details));
        QVERIFY(!h.boxes.boxes.first().button_enabled);
        QVERIFY(update_btn(*h.w)->isEnabled());
        QCOMPARE(h.port_use.touches.load(), 0);
    }

    // Opened, the details of "Device not detected" read without scrolling;
    // as Qt sizes them to the short text they were a strip a few words wide.
    void no_device_details_read_without_scrolling() {
        HttpsFixture& server = *server_;
        server.set_routes(firmware_route());
        std::vector<PortInfo> listed{{"/dev/ttyS0", ""}};
        for (int i = 0; i < 3; ++i)
            listed.push_back({QString("/dev/ttyUSB%1").arg(i),
                              "Silicon Labs CP210x USB to UART Bridge Controller",
                              UsbId{0x10c4, 0xea60}});
        const Resources res;
        Harness h(catalogue_for(server, QString()),
                  {.list = [listed] { return listed; }, .touch = [](const QString&) {}}, res.paths,
                  server);
        h.boxes.dismiss = false;
        h.choose(BUILD);

        // The box runs its own event loop: it is looked at from a timer in it.
        struct Seen {
            QString text;
            QString details;
            bool opened = false;
            int vertical_scroll = -1;
            int horizontal_scroll = -1;
            QStringList cut; // port lines wider than the view
        } seen;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            QMessageBox* box = BoxClicker::shown();
            if (!box)
                return;
            look.stop();
            seen.text = box->text();
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::ActionRole)
                    QTest::mouseClick(button, Qt::LeftButton); // "Show Details…"
            if (auto* details = box->findChild<QTextEdit*>()) {
                QTest::qWait(100); // laid out
                seen.opened = details->isVisible();
                seen.details = details->toPlainText();
                seen.vertical_scroll = details->verticalScrollBar()->maximum();
                seen.horizontal_scroll = details->horizontalScrollBar()->maximum();
                const QFontMetrics metrics(details->font());
                for (const QString& line : seen.details.split('\n').mid(1, int(listed.size())))
                    if (metrics.horizontalAdvance(line) >= details->viewport()->width())
                        seen.cut << line;
            }
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        look.start(20ms);

        h.press();
        QVERIFY(h.ended());
        QCOMPARE(seen.text, "Device not detected");
        QVERIFY(seen.opened);
        QVERIFY2(seen.details.contains("/dev/ttyUSB2: Silicon Labs"), qPrintable(seen.details));
        QCOMPARE(seen.vertical_scroll, 0);
        QCOMPARE(seen.horizontal_scroll, 0);
        QCOMPARE(seen.cut, QStringList());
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
        QVERIFY(update_btn(*h.w)->isEnabled());
        // Not even looked for, and still running its own firmware.
        QCOMPARE(h.port_use.lists.load(), 0);
        QCOMPARE(get_ports(sim.ports()), std::set<QString>{sim.port("ttyACM0")});
        QVERIFY(sim.flash().isEmpty()); // no programming session
    }

    // A file that is not firmware for the device ends the update before any
    // port is listed or opened, and stays stored.
    void bad_firmware_leaves_the_device_alone_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("digest"); // the body's own, in the catalogue
        QTest::addColumn<QString>("error");
        QTest::newRow("404 page without a digest")
            << QByteArray("<html><body>Not Found</body></html>") << 404 << false
            << "The server answered 404 Not Found";
        QTest::newRow("a HEX 2 KiB too large")
            << hex_file(QByteArray(30 * 1024, char(0x5A))) << 200 << true
            << "The firmware is larger than the device's 28 KiB application section: its data "
               "runs to 0x77FF, the section to 0x6FFF";
        QTest::newRow("a HEX cut short")
            << firmware_hex().left(firmware_hex().size() / 2) << 200 << false
            << "The downloaded file is not Intel HEX firmware";
    }
    void bad_firmware_leaves_the_device_alone() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, digest);
        QFETCH(QString, error);
        HttpsFixture& server = *server_;
        write_file(QString::fromStdString(server.file_path("bad.hex")), body);
        server.set_routes(
            {{"/firmware.hex", {{"status", status}, {"body_file", server.file_path("bad.hex")}}}});
        Simulator sim;
        QVERIFY(sim.ready());
        const Resources res;
        Harness h(catalogue_for(server, digest ? sha256(body) : QString()), sim.ports(), res.paths,
                  server);
        h.choose(BUILD);

        h.press();
        QVERIFY(h.ended());
        QCOMPARE(h.shown.texts.first(), "Downloading firmware...");
        QStringList after_download;
        for (const QString& text : h.shown.texts)
            if (!text.startsWith("Downloading "))
                after_download << text;
        QCOMPARE(after_download,
                 digest ? QStringList({"Verifying firmware...", "Error"}) : QStringList({"Error"}));
        QCOMPARE(h.boxes.boxes.size(), 1);
        QCOMPARE(h.boxes.boxes.first().title, "Error");
        QVERIFY2(h.boxes.boxes.first().text.startsWith(error),
                 qPrintable(h.boxes.boxes.first().text));
        QVERIFY(update_btn(*h.w)->isEnabled());
        QCOMPARE(read_file(res.paths.HEX_FILE), body);
        // Not looked for, never opened, and still running its own firmware.
        QCOMPARE(h.port_use.lists.load(), 0);
        QCOMPARE(sim.port_log(), QStringList());
        QCOMPARE(get_ports(sim.ports()), std::set<QString>{sim.port("ttyACM0")});
        QVERIFY(sim.flash().isEmpty());
    }

    // The largest firmware the application section holds is written whole.
    void firmware_of_exactly_28_kib_is_written() {
        QByteArray image;
        for (int i = 0; i < 28 * 1024; ++i)
            image.append(char(i * 7 % 251));
        HttpsFixture& server = *server_;
        write_file(QString::fromStdString(server.file_path("full.hex")), hex_file(image));
        server.set_routes({{"/firmware.hex", {{"body_file", server.file_path("full.hex")}}}});
        Simulator sim;
        QVERIFY(sim.ready());
        const Resources res;
        Harness h(catalogue_for(server, sha256(hex_file(image))), sim.ports(), res.paths, server);
        h.choose(BUILD);

        h.press();
        QVERIFY(h.ended());
        QCOMPARE(h.boxes.boxes.size(), 1);
        QCOMPARE(h.boxes.boxes.first().text, "Firmware updated successfully");
        QVERIFY(sim.flash() == flashed(image));
        QVERIFY(sim.port_log().contains("ttyACM0 touched"));
    }

    // The box shows the failure's message as it is, also when a catalogue
    // text in it looks like markup.
    void error_box_shows_markup_as_text() {
        HttpsFixture& server = *server_;
        const Resources res;
        const Builds catalogue{build_at(BUILD, "<b>firmware</b>.hex")};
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
        const Builds catalogue{build_at(BUILD, server.url("/korvane.hex")),
                               build_at(OTHER_BUILD, server.url("/beta.hex"))};
        Harness h(catalogue,
                  SerialPorts{.list = [] { return std::vector<PortInfo>(); },
                              .touch = [](const QString&) {}},
                  res.paths, server);
        QWidget* tile = tile_named(*h.w, BUILD);
        QWidget* other_tile = tile_named(*h.w, OTHER_BUILD);
        QTest::mouseClick(tile, Qt::LeftButton);
        QVERIFY(update_btn(*h.w)->isEnabled());

        // While the worker downloads, on the UI thread.
        QObject::connect(
            progress_bar(*h.w), &QProgressBar::valueChanged, progress_bar(*h.w),
            [other_tile] { QTest::mouseClick(other_tile, Qt::LeftButton); },
            Qt::SingleShotConnection);
        h.press();
        // The window takes the press: the button is disabled at once.
        QVERIFY(h.w->update_running());
        QVERIFY(!update_btn(*h.w)->isEnabled());
        h.press();
        QVERIFY(h.ended());

        QCOMPARE(requested(server).mid(earlier), QStringList{"/korvane.hex"});
        QCOMPARE(read_file(res.paths.HEX_FILE), "first");
        QCOMPARE(h.shown.texts, QStringList({"Ready to update", "Downloading firmware...",
                                             "Downloading 100%", "Error"}));
        QCOMPARE(h.boxes.boxes.size(), 1);
        QVERIFY(!h.boxes.boxes.first().button_enabled);
        QCOMPARE(chosen(*h.w), OTHER_BUILD);
        QCOMPARE(tile_border_colour(other_tile), ACCENT);

        // The next press installs the build chosen meanwhile.
        h.press();
        QVERIFY(h.ended());
        QCOMPARE(requested(server).mid(earlier), QStringList({"/korvane.hex", "/beta.hex"}));
        QCOMPARE(read_file(res.paths.HEX_FILE), "second");
        QCOMPARE(h.boxes.boxes.size(), 2);
    }

    // As the program ends: closing the window ends the event loop, the bridge
    // is closed, and the updater waits for its worker, which ends at its next
    // report to the window (an avrdude already running runs to its end first).
    void closing_the_window_during_an_update_data() {
        QTest::addColumn<Closing>("c");
        const auto last_text_ends_in_percent = [](const Harness& h) {
            return !h.shown.texts.isEmpty() && h.shown.texts.last().endsWith('%');
        };
        const auto touched = [](const Harness& h) { return h.port_use.touches.load() > 0; };
        const auto busy = [](const Harness& h) { return progress_bar(*h.w)->maximum() == 0; };
        const auto counting_down = [](const Harness& h) {
            return status_line(*h.w)->text().startsWith("Press the reset button");
        };
        const auto box_up = [](const Harness& h) { return !h.boxes.boxes.isEmpty(); };
        // The next report comes with the next piece, 0.2 s later.
        QTest::newRow("while downloading") << Closing{.slow_download = true,
                                                      .reached = last_text_ends_in_percent,
                                                      .join_limit_ms = 200 + JOIN_SLACK_MS,
                                                      .last_text = "Downloading ",
                                                      .text_prefix = true,
                                                      .lists = 0,
                                                      .flash = Flash::Partial};
        // The wait runs to its limit, SHORT_PORT_LIMIT, and reports then.
        QTest::newRow("during the wait for the bootloader's port")
            << Closing{.faults = {"--fault", "no-bootloader"},
                       .reached = touched,
                       .join_limit_ms = int(SHORT_PORT_LIMIT.count()) + JOIN_SLACK_MS,
                       .last_text = "Entering bootloader...",
                       .touches = 1,
                       .flash = Flash::Empty,
                       .port_limit = SHORT_PORT_LIMIT};
        // The countdown reports each second; the "Device not detected" box
        // is left by "Recover".
        QTest::newRow("during the wait for the reset button")
            << Closing{.faults = {"--fault", "broken-app"},
                       .recover = true,
                       .reached = counting_down,
                       .join_limit_ms = 1000 + JOIN_SLACK_MS,
                       .last_text = "Press the reset button on your device (",
                       .text_prefix = true,
                       .box_title = "Error",
                       .box_text = "Device not detected",
                       .touches = 0,
                       .flash = Flash::Empty};
        QTest::newRow("while flashing") << Closing{.reached = busy,
                                                   .join_limit_ms = UPDATE_END_MS,
                                                   .last_text = "Flashing firmware...",
                                                   .flash = Flash::Image};
        QTest::newRow("while the Success box is up") << Closing{.reached = box_up,
                                                                .box_row = true,
                                                                .join_limit_ms = JOIN_SLACK_MS,
                                                                .last_text = "Update completed",
                                                                .box_title = "Success",
                                                                .flash = Flash::Image};
        QTest::newRow("while the Error box is up") << Closing{.wrong_digest = true,
                                                              .reached = box_up,
                                                              .box_row = true,
                                                              .join_limit_ms = JOIN_SLACK_MS,
                                                              .last_text = "Error",
                                                              .box_title = "Error",
                                                              .lists = 0};
    }
    void closing_the_window_during_an_update() {
        QFETCH(Closing, c);
        const std::string body(10 * PIECE_SIZE, 'x');
        HttpsFixture& server = *server_;
        server.set_routes({{"/firmware.hex", {{"body_file", FIRMWARE_HEX}}},
                           {"/slow.hex", {{"body", body}, {"piece_delay_s", 0.2}}}});
        Simulator sim(c.faults);
        QVERIFY(sim.ready());
        const Resources res;
        Builds catalogue =
            catalogue_for(server, c.wrong_digest ? sha256("another build") : QString());
        if (c.slow_download)
            catalogue[0].url = EntryText::of(QString::fromStdString(server.url("/slow.hex")));
        Harness h(catalogue, sim.ports(), res.paths, server, c.port_limit);
        h.boxes.dismiss = c.recover;
        h.boxes.answer = [](const Box&) { return QString("Recover"); };
        h.choose(BUILD);
        auto* close = h.w->findChild<QPushButton*>("close_btn");
        QVERIFY(close);

        QTimer::singleShot(0, update_btn(*h.w), [&h] { h.press(); });
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, close, [&] {
            if (!h.w->update_running() || !c.reached(h))
                return;
            watch.stop();
            if (c.box_row)
                h.w->close(); // as the system does: the modal box blocks the title bar
            else
                QTest::mouseClick(close, Qt::LeftButton);
        });
        watch.start(10ms);
        QTimer deadline; // the window was never closed
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        deadline.start(UPDATE_END_MS);
        QCOMPARE(QCoreApplication::exec(), 0);
        h.bridge.close();
        QElapsedTimer joining;
        joining.start();
        h.updater.reset(); // returns once the worker has ended
        QVERIFY2(joining.elapsed() < c.join_limit_ms,
                 qPrintable(QString::number(joining.elapsed())));
        QVERIFY(!BoxClicker::shown());

        if (c.text_prefix)
            QVERIFY2(h.shown.texts.last().startsWith(c.last_text),
                     qPrintable(h.shown.texts.last()));
        else
            QCOMPARE(h.shown.texts.last(), c.last_text);
        QCOMPARE(h.boxes.boxes.size(), c.box_title.isEmpty() ? 0 : 1);
        if (!c.box_title.isEmpty())
            QCOMPARE(h.boxes.boxes.first().title, c.box_title);
        if (!c.box_text.isEmpty())
            QCOMPARE(h.boxes.boxes.first().text, c.box_text);
        if (c.touches >= 0)
            QCOMPARE(h.port_use.touches.load(), c.touches);
        if (c.lists >= 0)
            QCOMPARE(h.port_use.lists.load(), c.lists);
        switch (c.flash) {
        case Flash::Any:
            break;
        case Flash::Empty:
            QVERIFY(sim.flash().isEmpty()); // avrdude never ran
            break;
        case Flash::Image:
            QTRY_VERIFY(sim.flash() == flashed(read_file(FIRMWARE_BIN))); // ran to its end
            break;
        case Flash::Partial:
            // The download stopped at the worker's next report.
            QVERIFY(read_file(res.paths.HEX_FILE).size() < qsizetype(body.size()));
            break;
        }
    }
};

QTEST_MAIN(TestUpdate)
#include "test_update.moc"
