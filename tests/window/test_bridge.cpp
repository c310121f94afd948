#include "common/bridge.h"
#include "support/window_harness.h"
#include "window/window_link.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>
#include <future>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Runs `action` on the UI thread when the first job queued through a bridge
// reaches it, before the job itself runs: the moment at which the worker is
// known to have queued its call and to be waiting for it.
class AtFirstJob : public QObject {
  public:
    explicit AtFirstJob(std::function<void()> action) : action_(std::move(action)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~AtFirstJob() override { QCoreApplication::instance()->removeEventFilter(this); }
    AtFirstJob(const AtFirstJob&) = delete;
    AtFirstJob& operator=(const AtFirstJob&) = delete;
    [[nodiscard]] bool seen() const { return seen_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::MetaCall &&
            watched->objectName() == QStringLiteral("ui_bridge")) {
            seen_ = true;
            action_();
        }
        return false;
    }

  private:
    std::function<void()> action_;
    bool seen_ = false;
};

// One call's outcome as the worker sees it: "ran" or the failure's message.
QString call_outcome(UiBridge& bridge, std::atomic<bool>& ran) {
    try {
        bridge.call([&ran] { ran = true; });
        return QStringLiteral("ran");
    } catch (const WindowClosed& e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

class TestUiBridge : public QObject {
    Q_OBJECT

  private slots:
    void calls_run_on_ui_thread_in_order() {
        QObject context;
        UiBridge bridge(&context);
        std::vector<int> order;
        std::vector<bool> on_ui;
        on_worker([&] {
            for (int i = 0; i < 50; ++i)
                bridge.call([&, i] {
                    order.push_back(i);
                    on_ui.push_back(QThread::currentThread() == context.thread());
                });
        });
        QCOMPARE(order.size(), size_t(50));
        for (int i = 0; i < 50; ++i) {
            QCOMPARE(order[i], i);
            QVERIFY(on_ui[i]);
        }
    }

    void worker_waits_for_the_call_and_gets_its_result() {
        QObject context;
        UiBridge bridge(&context);
        int seen_by_worker = -1;
        int value = 0;
        on_worker([&] {
            const int r = bridge.call([&] {
                QThread::msleep(50);
                value = 7;
                return 42;
            });
            seen_by_worker = value * 100 + r;
        });
        QCOMPARE(seen_by_worker, 742);
    }

    void exception_reaches_the_worker() {
        QObject context;
        UiBridge bridge(&context);
        QString message;
        on_worker([&] {
            try {
                bridge.call([] { throw std::runtime_error("Disk full"); });
            } catch (const std::runtime_error& e) {
                message = e.what();
            }
        });
        QCOMPARE(message, QStringLiteral("Disk full"));
    }

    void call_on_ui_thread_runs_directly() {
        QObject context;
        UiBridge bridge(&context);
        QCOMPARE(bridge.call([] { return 5; }), 5);
    }

    void calls_after_close_fail_at_once() {
        QObject context;
        UiBridge bridge(&context);
        bridge.close();
        bool ran = false;
        bool closed_error = false;
        std::thread worker([&] {
            try {
                bridge.call([&] { ran = true; });
            } catch (const WindowClosed&) {
                closed_error = true;
            }
        });
        worker.join(); // no event loop runs: a plain queued wait would hang here
        QVERIFY(closed_error);
        QVERIFY(!ran);
    }

    // The event loop has ended with the call still queued: close() alone
    // releases the worker, and the job, delivered late, does not run.
    void queued_call_fails_when_window_closes() {
        QObject context;
        UiBridge bridge(&context);
        std::atomic<bool> ran = false;
        auto outcome = std::async(std::launch::async, [&] { return call_outcome(bridge, ran); });
        std::future_status released = std::future_status::timeout;
        const AtFirstJob at_job([&] {
            bridge.close();
            released = outcome.wait_for(5s); // the job is still undelivered
        });
        QTRY_VERIFY(at_job.seen());
        QCOMPARE(released, std::future_status::ready);
        QCOMPARE(outcome.get(), QStringLiteral("The updater window was closed"));
        QVERIFY(!ran);
    }

    // The order the program does not use: the window is destroyed before the
    // bridge is closed, while the worker keeps reporting to it.
    void window_destroyed_before_close_data() {
        QTest::addColumn<bool>("queued"); // else the window goes before the first call
        QTest::newRow("with a call queued") << true;
        QTest::newRow("before the call") << false;
    }
    void window_destroyed_before_close() {
        QFETCH(bool, queued);
        auto w = shown_window();
        QVERIFY(w);
        UiBridge bridge(w.get());
        WindowLink link{bridge, *w};
        const auto report_until_closed = [&link] {
            int shown = 0;
            try {
                for (;;) {
                    link.progress().log(QStringLiteral("Step %1").arg(shown));
                    ++shown;
                }
            } catch (const WindowClosed&) {
                return shown;
            }
        };
        if (!queued) {
            w.reset();
            auto outcome = std::async(std::launch::async, report_until_closed);
            // No event loop runs meanwhile: the worker must not wait for one.
            QCOMPARE(outcome.wait_for(5s), std::future_status::ready);
            QCOMPARE(outcome.get(), 0);
            return;
        }
        auto outcome = std::async(std::launch::async, report_until_closed);
        std::future_status released = std::future_status::timeout;
        const AtFirstJob at_job([&] {
            w.reset();
            released = outcome.wait_for(5s);
        });
        QTRY_VERIFY(at_job.seen());
        QCOMPARE(released, std::future_status::ready);
        QCOMPARE(outcome.get(), 0); // the job, delivered after the window went, did not run
        QVERIFY_THROWS_EXCEPTION(WindowClosed, bridge.call([] {})); // nor on the UI thread
    }

    // Calls race the close: each one either ran before it or failed with
    // WindowClosed; none runs after close() and none hangs.
    void calls_racing_close() {
        for (int round = 0; round < 20; ++round) {
            QObject context;
            UiBridge bridge(&context);
            std::atomic<bool> closed = false;
            std::atomic<int> ran = 0;
            std::atomic<int> ran_after_close = 0;
            std::atomic<int> completed = 0;
            std::atomic<bool> stopped = false;
            std::thread worker([&] {
                try {
                    for (;;) {
                        bridge.call([&] {
                            ++ran;
                            ran_after_close += closed.load() ? 1 : 0;
                        });
                        ++completed;
                    }
                } catch (const WindowClosed&) {
                    stopped = true;
                }
            });
            const int spins = 1 + round * 3;
            for (int i = 0; i < spins; ++i)
                QCoreApplication::processEvents();
            bridge.close();
            closed = true;
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            worker.join();
            QVERIFY(stopped);
            QCOMPARE(ran_after_close.load(), 0);
            QCOMPARE(completed.load(), ran.load()); // no job ran for a worker that had left
        }
    }
};

QTEST_MAIN(TestUiBridge)
#include "test_bridge.moc"
