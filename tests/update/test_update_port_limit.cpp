// The update with the real 10-second wait for the bootloader's port: slow
// (about a minute, most of it avrdude giving up), so labelled "slow" (skip
// locally with `ctest -LE slow`).
#include "transfer/http_client.h"
#include "update_harness.h"

namespace {

constexpr int TOOL_GIVES_UP_MS = 120'000;

} // namespace

class TestUpdatePortLimit : public QObject {
    Q_OBJECT
    CurlGlobal curl_;

  private slots:
    // The touch is ignored and no bootloader's port ever shows: after the
    // full wait avrdude runs on the device's own port, where the firmware
    // does not answer it.
    void no_new_port_within_ten_seconds() {
        HttpsFixture server(firmware_route());
        Simulator sim({"--fault", "no-bootloader"});
        QVERIFY(sim.ready());
        const Resources res;
        const ToolRecord tool(res.paths);
        Harness h(catalogue_for(server, QString()), sim.ports(), res.paths, server);
        QElapsedTimer clock;
        clock.start();
        TimedTexts timed(h.w->status_line, clock);
        h.choose(BUILD);

        h.press();
        QVERIFY(QTest::qWaitFor([&h] { return !h.w->update_running; }, TOOL_GIVES_UP_MS));

        const QString app_port = sim.port("ttyACM0");
        const QString bootloader_text = "Bootloader on " + app_port;
        QCOMPARE(h.shown.texts,
                 QStringList({"Downloading firmware...", "Downloading 100%",
                              "Device detected on " + app_port, "Entering bootloader...",
                              bootloader_text, "Flashing firmware...", "Error"}));
        // The touch comes right after "Entering bootloader..."; the wait
        // ends one poll and one sleep (0.3 s) after its limit at the latest.
        const qint64 waited =
            timed.shown_at[bootloader_text] - timed.shown_at["Entering bootloader..."];
        QVERIFY2(waited >= 10'000 && waited < 11'000, qPrintable(QString::number(waited)));
        QCOMPARE(h.port_use.touches.load(), 1);

        QCOMPARE(h.boxes.boxes.size(), 1);
        const Box& box = h.boxes.boxes.first();
        QCOMPARE(box.title, "Error");
        QVERIFY2(box.text.contains("programmer is not responding"), qPrintable(box.text));
        QCOMPARE(box.text, box_text(QString::fromLocal8Bit(tool.errors())).text);
        QVERIFY(h.w->update_btn->isEnabled());
    }
};

QTEST_MAIN(TestUpdatePortLimit)
#include "test_update_port_limit.moc"
