#include "support/window_harness.h"
#include "window/bridge.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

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

    // The event loop has ended: the queued call must not wait for it.
    void pending_call_fails_when_window_closes() {
        QObject context;
        UiBridge bridge(&context);
        std::atomic<bool> ran = false;
        std::promise<void> queued;
        auto outcome = std::async(std::launch::async, [&]() -> QString {
            try {
                bridge.call([&] { ran = true; });
                return "ran";
            } catch (const WindowClosed& e) {
                return e.what();
            }
        });
        QThread::msleep(100); // let the worker queue its call
        bridge.close();
        QCOMPARE(outcome.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        QCOMPARE(outcome.get(), QStringLiteral("The updater window was closed"));
        QCoreApplication::processEvents(); // the queued job, if delivered, must not run
        QVERIFY(!ran);
    }

    void dropped_job_releases_the_worker() {
        auto context = std::make_unique<QObject>();
        UiBridge bridge(context.get());
        auto outcome = std::async(std::launch::async, [&] {
            try {
                bridge.call([] {});
                return false;
            } catch (const WindowClosed&) {
                return true;
            }
        });
        QThread::msleep(100);
        context.reset(); // Qt drops the events queued to it
        QCOMPARE(outcome.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        QVERIFY(outcome.get());
        bridge.close();
    }

    // Calls race the close: each one either ran before it or failed with
    // WindowClosed; none runs after close() and none hangs.
    void calls_racing_close() {
        for (int round = 0; round < 20; ++round) {
            QObject context;
            UiBridge bridge(&context);
            std::atomic<bool> closed = false;
            std::atomic<int> ran_after_close = 0;
            std::atomic<int> completed = 0;
            std::atomic<bool> stopped = false;
            std::thread worker([&] {
                try {
                    for (;;) {
                        bridge.call([&] { ran_after_close += closed.load() ? 1 : 0; });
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
        }
    }
};

QTEST_GUILESS_MAIN(TestUiBridge)
#include "test_bridge.moc"
