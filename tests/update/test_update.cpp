// The whole update as the user runs it: a press on the update button of a
// shown window, the download from a local HTTPS server, the simulated device
// found, touched and programmed by the real avrdude, and the outcome box
// dismissed by its button.
#include "transfer/http_client.h"
#include "update_harness.h"
#include "window/tiles.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QScrollBar>
#include <QTextEdit>

using namespace std::chrono_literals;

namespace {

// Past the simulator's re-enumeration (0.3 s; 0.8 s under the same name), far
// below its bootloader's wait (8 s).
constexpr std::chrono::milliseconds SHORT_PORT_LIMIT{1500};
// Half the bootloader's wait: its port is listed 0.8 s after the touch.
constexpr qint64 BOOTLOADER_FOUND_MS = 4000;
// Beyond what a worker ending at its next report must wait for: a sanitizer
// build on a loaded 2-core machine. Within it a worker that waited for the
// whole 10 s port wait, a network limit or avrdude would still be caught.
constexpr int JOIN_SLACK_MS = 8'000;
const QString OTHER_BUILD = "Korvane beta";
const QColor ACCENT("#005A9E");

// The request paths the server saw, oldest first.
QStringList requested(const HttpsFixture& server) {
    QStringList paths;
    for (const auto& request : server.requests())
        paths << QString::fromStdString(request.at("path").get<std::string>());
    return paths;
}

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
        // As a German Windows lists it: found by its USB identity.
        QTest::newRow("ports described in German")
            << QStringList{"--description", "Serielles USB-Gerät"} << "ttyACM1" << QString();
        // The bootloader back under the device's own name: taken once listed.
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
        const ToolRecord tool(res.paths);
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
        QVERIFY(h.w->update_btn->isEnabled());
        QCOMPARE(h.w->root->focusWidget(), h.w->update_btn); // where the keyboard was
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
        TimedTexts timed(h.w->status_line, clock);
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
        QVERIFY(h.w->update_btn->isEnabled());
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

    // As the program ends: closing the window ends the event loop, the bridge
    // is closed, and the updater waits for its worker, which ends at its next
    // report to the window (an avrdude already running runs to its end first).
    void closing_the_window_during_an_update_data() {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<int>("join_limit_ms"); // for the updater to let its worker go
        // The next report comes with the next piece, 0.2 s later.
        QTest::newRow("while downloading") << "downloading" << 200 + JOIN_SLACK_MS;
        // The wait runs to its limit, SHORT_PORT_LIMIT, and reports then.
        QTest::newRow("during the wait for the bootloader's port")
            << "port wait" << int(SHORT_PORT_LIMIT.count()) + JOIN_SLACK_MS;
        // The countdown reports each second.
        QTest::newRow("during the wait for the reset button")
            << "reset wait" << 1000 + JOIN_SLACK_MS;
        QTest::newRow("while flashing") << "flashing" << UPDATE_END_MS;
        QTest::newRow("while the Success box is up") << "Success" << JOIN_SLACK_MS;
        QTest::newRow("while the Error box is up") << "Error" << JOIN_SLACK_MS;
    }
    void closing_the_window_during_an_update() {
        QFETCH(QString, moment);
        QFETCH(int, join_limit_ms);
        const bool box_row = moment == "Success" || moment == "Error";
        const std::string body(10 * PIECE_SIZE, 'x');
        HttpsFixture& server = *server_;
        server.set_routes({{"/firmware.hex", {{"body_file", FIRMWARE_HEX}}},
                           {"/slow.hex", {{"body", body}, {"piece_delay_s", 0.2}}}});
        QStringList faults;
        if (moment == "port wait")
            faults = {"--fault", "no-bootloader"};
        else if (moment == "reset wait")
            faults = {"--fault", "broken-app"};
        Simulator sim(faults);
        QVERIFY(sim.ready());
        const Resources res;
        Json catalogue =
            catalogue_for(server, moment == "Error" ? sha256("another build") : QString());
        if (moment == "downloading")
            catalogue[BUILD.toStdString()]["url"] = server.url("/slow.hex");
        Harness h(catalogue, sim.ports(), res.paths, server, SHORT_PORT_LIMIT);
        h.boxes.dismiss = moment == "reset wait"; // past "Device not detected" by "Recover"
        h.boxes.answer = [](const Box&) { return QString("Recover"); };
        h.choose(BUILD);
        auto* close = h.w->root->findChild<QPushButton*>("close_btn");
        QVERIFY(close);

        QTimer::singleShot(0, h.w->update_btn, [&h] { h.press(); });
        const auto at_the_moment = [&h, &moment, box_row] {
            if (moment == "downloading")
                return !h.shown.texts.isEmpty() && h.shown.texts.last().endsWith('%');
            if (moment == "port wait")
                return h.port_use.touches.load() > 0;
            if (moment == "flashing")
                return h.w->progress->maximum() == 0; // busy: avrdude runs
            if (moment == "reset wait")
                return h.w->status_line->text().startsWith("Press the reset button");
            return box_row && !h.boxes.boxes.isEmpty();
        };
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, close, [&] {
            if (!h.w->update_running || !at_the_moment())
                return;
            watch.stop();
            if (box_row)
                h.w->root->close(); // as the system does: the modal box blocks the title bar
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
        QVERIFY2(joining.elapsed() < join_limit_ms, qPrintable(QString::number(joining.elapsed())));
        QVERIFY(!BoxClicker::shown());

        const QByteArray image = read_file(FIRMWARE_BIN);
        if (box_row) {
            QCOMPARE(h.boxes.boxes.size(), 1);
            QCOMPARE(h.boxes.boxes.first().title, moment);
            QCOMPARE(h.shown.texts.last(), moment == "Success" ? "Update completed" : "Error");
            if (moment == "Success")
                QTRY_VERIFY(sim.flash() == flashed(image));
            else
                QCOMPARE(h.port_use.lists.load(), 0);
            return;
        }
        if (moment == "reset wait") {
            QCOMPARE(h.boxes.boxes.size(), 1);
            QCOMPARE(h.boxes.boxes.first().text, "Device not detected");
            QVERIFY2(h.shown.texts.last().startsWith("Press the reset button on your device ("),
                     qPrintable(h.shown.texts.last()));
            QCOMPARE(h.port_use.touches.load(), 0);
            QVERIFY(sim.flash().isEmpty()); // avrdude never ran
            return;
        }
        QVERIFY(h.boxes.boxes.isEmpty());
        if (moment == "downloading") {
            QVERIFY2(h.shown.texts.last().startsWith("Downloading "),
                     qPrintable(h.shown.texts.last()));
            // The download stopped at the worker's next report.
            QVERIFY(read_file(res.paths.HEX_FILE).size() < qsizetype(body.size()));
            QCOMPARE(h.port_use.lists.load(), 0);
        } else if (moment == "port wait") {
            QCOMPARE(h.shown.texts.last(), "Entering bootloader...");
            QCOMPARE(h.port_use.touches.load(), 1);
            QVERIFY(sim.flash().isEmpty()); // avrdude never ran
        } else {
            QCOMPARE(h.shown.texts.last(), "Flashing firmware...");
            QTRY_VERIFY(sim.flash() == flashed(image)); // the tool ran to its end
        }
    }
};

QTEST_MAIN(TestUpdate)
#include "test_update.moc"
