// The work's reports as the window shows them: sent from a worker thread
// through the bridge, as the update sends them.
#include "common/bridge.h"
#include "support/window_harness.h"
#include "window/window_link.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

namespace {

// A shown window, its bridge, and what its status line painted.
struct Shown {
    std::unique_ptr<UpdaterWindow> w = shown_window();
    UiBridge bridge{w.get()};
    WindowLink link{bridge, *w};
    ShownTexts shown{status_line(*w)};
    QList<int> bar_values;

    Shown() {
        QObject::connect(progress_bar(*w), &QProgressBar::valueChanged,
                         [this](int v) { bar_values << v; });
    }
    ~Shown() { bridge.close(); }

    // Runs `report` with the window's progress on a worker thread.
    template <typename F> void on_worker_with(F report) {
        on_worker([&] { report(link.progress()); });
    }
};

// The bar at rest in indeterminate mode, drawn as a window that never
// animated draws it.
void check_bar_at_rest(const UpdaterWindow& w) {
    QVERIFY(w.progress_indeterminate());
    QCOMPARE(progress_bar(w)->minimum(), 0);
    QCOMPARE(progress_bar(w)->maximum(), 100);
    const auto resting = std::make_unique<UpdaterWindow>(QString(), whole_screen(QSize(1366, 768)));
    resting->set_indeterminate();
    QCOMPARE(progress_bar(w)->grab().toImage(), progress_bar(*resting)->grab().toImage());
}

} // namespace

class TestWindowProgress : public QObject {
    Q_OBJECT

  private slots:
    void texts_are_painted_in_order() {
        Shown s;
        QVERIFY(s.w);
        s.shown.texts.clear();
        s.on_worker_with([](const Progress& p) {
            p.log("Downloading firmware...");
            p.percent(0, {});
            p.percent(40, "Downloading 40%");
            p.percent(100, "Downloading 100%");
            p.log("Verifying firmware...");
        });
        QCOMPARE(s.shown.texts, QStringList({"Downloading firmware...", "Downloading 40%",
                                             "Downloading 100%", "Verifying firmware..."}));
        QCOMPARE(s.bar_values, QList<int>({40, 100}));
        QVERIFY(!s.w->progress_indeterminate());
    }

    // A percentage without a text leaves the status line as it was.
    void percent_without_text_keeps_the_status() {
        Shown s;
        QVERIFY(s.w);
        s.on_worker_with([](const Progress& p) {
            p.log("Flashing firmware...");
            p.percent(100, {});
        });
        QCOMPARE(status_line(*s.w)->text(), QStringLiteral("Flashing firmware..."));
        QCOMPARE(progress_bar(*s.w)->value(), 100);
        QCOMPARE(progress_bar(*s.w)->maximum(), 100);
    }

    void busy_animates_and_comes_back_to_rest() {
        Shown s;
        QVERIFY(s.w);
        s.on_worker_with([](const Progress& p) { p.busy(true); });
        QVERIFY(s.w->progress_indeterminate());
        QCOMPARE(progress_bar(*s.w)->maximum(), 0); // Qt animates a bar without a range
        s.on_worker_with([](const Progress& p) { p.busy(false); });
        check_bar_at_rest(*s.w);
    }

    // Once the window is gone every report fails, so the work ends.
    void reports_fail_once_the_window_is_closed() {
        Shown s;
        QVERIFY(s.w);
        s.bridge.close();
        int failed = 0;
        s.on_worker_with([&failed](const Progress& p) {
            const std::function<void()> reports[] = {
                [&p] { p.log("Flashing firmware..."); },
                [&p] { p.percent(10, "Downloading 10%"); },
                [&p] { p.busy(true); },
            };
            for (const auto& report : reports) {
                try {
                    report();
                } catch (const WindowClosed&) {
                    ++failed;
                }
            }
        });
        QCOMPARE(failed, 3);
    }
};

QTEST_MAIN(TestWindowProgress)
#include "test_window_progress.moc"
