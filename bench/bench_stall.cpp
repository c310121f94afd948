// Downloads one firmware build into a shown window, as the update worker
// does, while a probe thread posts an event to the UI thread every
// PROBE_STEP and the UI thread notes how late each one is handled, for
// bench/stall.py:
//   bench_stall URL CA_FILE RESOURCE_DIR
// Prints "probes N", then the delays' maximum and percentiles in ms, and the
// longest single event the UI thread handled (input waits at least that
// long, since the program's own nested event loops leave input for later)
// with the CPU time the UI thread spent in it: far less means that the
// thread waited, for the display server or for a CPU on a loaded machine.
// Last, the time the UI thread was ready to run but waited for a CPU: in all,
// and during the most delayed probe.
#include "bench_support.h"
#include "common/paths.h"
#include "download_worker.h"
#include "transfer/download.h"
#include "transfer/http_client.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr auto PROBE_STEP = 2ms;
const auto PROBE_EVENT = static_cast<QEvent::Type>(QEvent::registerEventType());

// Nanoseconds a thread of this process (by default the calling one) has
// waited, ready to run, for a CPU.
std::int64_t runqueue_wait_ns(const std::string& thread = "/proc/thread-self") {
    std::ifstream in(thread + "/schedstat");
    std::int64_t ran = 0;
    std::int64_t waited = 0;
    in >> ran >> waited;
    return waited;
}

// Posted with the moment and the UI thread's wait for a CPU so far.
struct Probe : QEvent {
    Probe(std::int64_t at, std::int64_t ui_waited)
        : QEvent(PROBE_EVENT), posted_at(at), ui_waited_before(ui_waited) {}
    std::int64_t posted_at;
    std::int64_t ui_waited_before;
};

// Receives the probes on the UI thread.
class ProbeTarget : public QObject {
  public:
    std::vector<std::int64_t> delays;
    std::int64_t longest = 0;
    std::int64_t longest_waited = 0; // by the UI thread for a CPU meanwhile

  protected:
    bool event(QEvent* event) override {
        if (event->type() != PROBE_EVENT)
            return QObject::event(event);
        const auto* probe = static_cast<Probe*>(event);
        delays.push_back(monotonic_ns() - probe->posted_at);
        if (delays.back() > longest) {
            longest = delays.back();
            longest_waited = runqueue_wait_ns() - probe->ui_waited_before;
        }
        return true;
    }
};

// CPU time of the calling thread.
std::int64_t thread_cpu_ns() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Times each outermost event that the UI thread handles.
class TimedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    std::int64_t longest = 0;
    std::int64_t longest_cpu = 0;

    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --depth_;
            return handled;
        }
        const std::int64_t start = monotonic_ns();
        const std::int64_t start_cpu = thread_cpu_ns();
        const bool handled = QApplication::notify(receiver, event);
        if (monotonic_ns() - start > longest) {
            longest = monotonic_ns() - start;
            longest_cpu = thread_cpu_ns() - start_cpu;
        }
        --depth_;
        return handled;
    }

  private:
    int depth_ = 0;
};

double ms(std::int64_t ns) {
    return double(ns) / 1e6;
}

double percentile(std::vector<std::int64_t> sorted, double p) {
    std::sort(sorted.begin(), sorted.end());
    const auto at = static_cast<std::size_t>(p * double(sorted.size() - 1));
    return ms(sorted[at]);
}

} // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): a driver that cannot start may just end
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_stall URL CA_FILE RESOURCE_DIR\n");
        return 2;
    }
    TimedApplication app(argc, argv);
    const CurlGlobal curl;
    const auto window = std::make_unique<UpdaterWindow>(
        QString(), whole_screen(QGuiApplication::primaryScreen()->geometry().size()));
    UiBridge bridge(window.get());
    WindowLink link{bridge, *window};
    // The window's first frame is the start-up's, not the download's.
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return 1;
    window->repaint();
    app.longest = 0;
    const FirmwareBuild build{
        .name = "bench", .description = {}, .url = EntryText::of(argv[1]), .sha256 = {}};
    const ResourcePaths paths = resource_paths(QString::fromLocal8Bit(argv[3]));

    ProbeTarget target;
    target.delays.reserve(100'000);
    std::atomic<bool> downloading = true;
    const std::string ui_thread = "/proc/self/task/" + std::to_string(gettid());
    std::thread probe([&] {
        while (downloading) {
            const std::int64_t ui_waited = runqueue_wait_ns(ui_thread);
            QCoreApplication::postEvent(&target, new Probe(monotonic_ns(), ui_waited));
            std::this_thread::sleep_for(PROBE_STEP);
        }
    });
    std::atomic<bool> failed = false;
    std::thread worker =
        start_download(link, build, paths, argv[2], failed, [&] { downloading = false; });
    const std::int64_t waited_before = runqueue_wait_ns();
    QApplication::exec();
    const std::int64_t waited = runqueue_wait_ns() - waited_before;
    worker.join();
    probe.join();
    bridge.close();
    QCoreApplication::removePostedEvents(&target);
    if (failed || target.delays.empty())
        return 1;
    std::printf("probes %zu\n", target.delays.size());
    std::printf("max_ms %.3f\n", ms(target.longest));
    std::printf("p99_ms %.3f\n", percentile(target.delays, 0.99));
    std::printf("p999_ms %.3f\n", percentile(target.delays, 0.999));
    std::printf("longest_event_ms %.3f\n", ms(app.longest));
    std::printf("longest_event_cpu_ms %.3f\n", ms(app.longest_cpu));
    std::printf("runqueue_wait_ms %.3f\n", ms(waited));
    std::printf("max_delay_wait_ms %.3f\n", ms(target.longest_waited));
    return 0;
}
