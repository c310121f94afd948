// The ThreadSanitizer preset's control: a race it must report. One worker
// writes a plain field while a job that another worker runs through the
// UiBridge reads it on the UI thread, with nothing ordering the two. CTest
// passes this test only on a report of a race on that field, so a
// suppression or a test shim that ever hid such a race turns CI red.
#include "common/bridge.h"
#include "support/window_harness.h"

#include <QObject>
#include <QTest>
#include <QThread>
#include <thread>

namespace {

// Raced on purpose; a global, so that the report names it.
int raced_progress = 0;

} // namespace

class TestTsanControl : public QObject {
    Q_OBJECT

  private slots:
    void unordered_write_and_ui_job_read_are_reported() {
        QObject context;
        UiBridge bridge(&context);
        std::thread writer([] { raced_progress = 1; });
        bool read_on_ui = false;
        on_worker([&] {
            bridge.call([&] {
                read_on_ui = QThread::currentThread() == context.thread();
                return raced_progress;
            });
        });
        writer.join();
        QVERIFY(read_on_ui); // the read is the UI thread's, as a bridge job's is
    }
};

QTEST_MAIN(TestTsanControl)
#include "test_tsan_control.moc"
