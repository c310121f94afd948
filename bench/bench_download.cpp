// Runs the updater's firmware download once, as the update worker does, for
// bench/download.py to time and measure:
//   bench_download URL CA_FILE RESOURCE_DIR
#include "common/paths.h"
#include "download_worker.h"
#include "transfer/download.h"
#include "transfer/http_client.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <thread>

// NOLINTNEXTLINE(bugprone-exception-escape): a driver that cannot start may just end
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_download URL CA_FILE RESOURCE_DIR\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const CurlGlobal curl;
    const QApplication app(argc, argv);
    const auto window = std::make_unique<UpdaterWindow>(QString(), whole_screen(QSize(1366, 768)));
    UiBridge bridge(window.get());
    WindowLink link{bridge, *window};
    const FirmwareBuild build{
        .name = "bench", .description = {}, .url = EntryText::of(argv[1]), .sha256 = {}};
    const ResourcePaths paths = resource_paths(QString::fromLocal8Bit(argv[3]));

    std::atomic<bool> failed = false;
    std::thread worker = start_download(link, build, paths, argv[2], failed);
    QApplication::exec(); // the real program's event loop serves the worker
    worker.join();
    bridge.close();
    return failed ? 1 : 0;
}
