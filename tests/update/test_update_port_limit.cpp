// The update with the real 10-second wait for the bootloader's port and the
// real minute of the wait for the reset button: slow (about two minutes,
// most of it avrdude giving up and the minute), so labelled "slow" (skip
// locally with `ctest -LE slow`).
#include "transfer/http_client.h"
#include "update_harness.h"

#include <mutex>
#include <optional>
#include <vector>

namespace {

constexpr int TOOL_GIVES_UP_MS = 120'000;
// How late a loaded machine may paint a text after the worker reported it.
constexpr qint64 PAINT_SLACK_MS = 5000;

// When the worker used the port seam, in ms since `clock` started.
struct SeamTimes {
    std::mutex mutex;
    std::optional<qint64> touched; // when the touch returned
    std::vector<qint64> lists_after_touch;
};

SerialPorts timed_ports(const SerialPorts& inner, const QElapsedTimer& clock, SeamTimes& times) {
    return {.list =
                [inner, &clock, &times] {
                    const std::lock_guard lock(times.mutex);
                    if (times.touched)
                        times.lists_after_touch.push_back(clock.elapsed());
                    return inner.list();
                },
            .touch =
                [inner, &clock, &times](const QString& name) {
                    inner.touch(name);
                    const std::lock_guard lock(times.mutex);
                    times.touched = clock.elapsed();
                }};
}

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
        QElapsedTimer clock;
        clock.start();
        SeamTimes seam;
        Harness h(catalogue_for(server, QString()), timed_ports(sim.ports(), clock, seam),
                  res.paths, server);
        TimedTexts timed(status_line(*h.w), clock);
        h.boxes.answer = [](const Box&) {
            screenshot_with_details("programmer-not-responding");
            return QString();
        };
        h.choose(BUILD);

        h.press();
        QVERIFY(QTest::qWaitFor([&h] { return !h.w->update_running(); }, TOOL_GIVES_UP_MS));

        const QString app_port = sim.port("ttyACM0");
        const QString bootloader_text = "Bootloader on " + app_port;
        QCOMPARE(h.shown.texts,
                 QStringList({"Downloading firmware...", "Downloading 100%",
                              "Device detected on " + app_port, "Entering bootloader...",
                              bootloader_text, "Flashing firmware...", "Error"}));
        // The wait starts after the touch has returned, and "Bootloader on"
        // shows after it has ended (on a loaded machine later still).
        const std::lock_guard lock(seam.mutex);
        QVERIFY(seam.touched && !seam.lists_after_touch.empty());
        const qint64 waited = timed.shown_at[bootloader_text] - *seam.touched;
        QVERIFY2(waited >= NEW_PORT_LIMIT.count(), qPrintable(QString::number(waited)));
        QVERIFY2(waited < (NEW_PORT_LIMIT + NEW_PORT_POLL).count() + PAINT_SLACK_MS,
                 qPrintable(QString::number(waited)));
        // On the worker's side, which a late UI thread does not delay: no
        // poll starts after the limit (a poll's length allowed for a worker
        // descheduled between reading its clock and polling).
        const qint64 last_poll = seam.lists_after_touch.back() - *seam.touched;
        QVERIFY2(last_poll < (NEW_PORT_LIMIT + NEW_PORT_POLL).count(),
                 qPrintable(QString::number(last_poll)));
        QCOMPARE(h.port_use.touches.load(), 1);

        QCOMPARE(h.boxes.boxes.size(), 1);
        const Box& box = h.boxes.boxes.first();
        QCOMPARE(box.title, "Error");
        QVERIFY2(box.text.contains("programmer is not responding"), qPrintable(box.text));
        QCOMPARE(box.text, box_text(QString::fromLocal8Bit(tool.errors())).text);
        // avrdude's text as it is; the details say what it means, and how out.
        QVERIFY2(box.details.startsWith("The device did not answer as its bootloader"),
                 qPrintable(box.details));
        QVERIFY2(box.details.contains("\"Recover\""), qPrintable(box.details));
        QVERIFY(box.buttons.contains("Recover"));
        QVERIFY(update_btn(*h.w)->isEnabled());
    }

    // "Recover", and the reset button never pressed: after the full minute
    // the box says so, and its details say how to press it and what was seen.
    void no_bootloader_within_a_minute() {
        HttpsFixture server(firmware_route());
        Simulator sim({"--fault", "broken-app", "--fault", "other-device"});
        QVERIFY(sim.ready());
        const Resources res;
        QElapsedTimer clock;
        clock.start();
        Harness h(catalogue_for(server, QString()), sim.ports(), res.paths, server);
        TimedTexts timed(status_line(*h.w), clock);
        qint64 recovered_at = -1; // when "Recover" was pressed
        qint64 gave_up_at = -1;   // when the box that says so came
        h.boxes.answer = [&](const Box& box) {
            if (box.text == "Device not detected")
                recovered_at = clock.elapsed();
            if (box.text == "No device entered its bootloader") {
                gave_up_at = clock.elapsed();
                screenshot("no-device-entered-its-bootloader");
            }
            return box.text == "Device not detected" ? QString("Recover") : QString();
        };
        h.choose(BUILD);

        h.press();
        QVERIFY(QTest::qWaitFor([&h] { return !h.w->update_running(); }, TOOL_GIVES_UP_MS));

        QCOMPARE(h.boxes.boxes.size(), 2);
        const Box& box = h.boxes.boxes.last();
        QCOMPARE(box.title, "Error");
        QCOMPARE(box.text, "No device entered its bootloader");
        QVERIFY2(box.details.contains("reset button") && box.details.contains("twice quickly") &&
                     box.details.contains("data cable"),
                 qPrintable(box.details));
        QVERIFY2(box.details.contains("Serial ports seen during the wait:\n  " +
                                      sim.port("ttyACM7") + ": USB Serial Device (USB 2e8a:000a)"),
                 qPrintable(box.details));
        QVERIFY(!box.buttons.contains("Recover"));
        // The wait begins after the press, and the box follows its end.
        const qint64 waited = gave_up_at - recovered_at;
        QVERIFY(recovered_at > 0);
        QVERIFY2(waited >= RESET_LIMIT.count() && waited < RESET_LIMIT.count() + PAINT_SLACK_MS,
                 qPrintable(QString::number(waited)));
        QVERIFY(timed.shown_at.contains("Press the reset button on your device (60 s)"));
        QVERIFY(timed.shown_at.contains("Press the reset button on your device (1 s)"));
        QCOMPARE(h.port_use.touches.load(), 0);
        QCOMPARE(sim.other_device_log(), QStringList());
        QVERIFY(update_btn(*h.w)->isEnabled());
    }
};

QTEST_MAIN(TestUpdatePortLimit)
#include "test_update_port_limit.moc"
