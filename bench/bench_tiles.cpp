// What the user waits for at start-up with a long catalogue: the catalogue
// load (fetch from a loopback HTTPS server, parse, one tile per entry) and
// the window's first layout and paint after it. Prints the CPU time of this
// process for 200 and 2000 entries and their ratio (target: at most about
// 10, the cost growing in step with the entries).
//   bench_tiles [RUNS]
#include "catalogue/catalogue.h"
#include "support/https_fixture.h"
#include "updater/startup.h"
#include "window/window.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

namespace {

const std::string CATALOGUE_PATH = "/brelixfirmware/version.json";
constexpr int SMALL = 200;
constexpr int LARGE = 2000;
constexpr int SETTLE_PASSES = 5; // enough for the nested layouts to come to rest

double cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string catalogue(int entries) {
    nlohmann::ordered_json firmwares = nlohmann::ordered_json::object();
    for (int i = 0; i < entries; ++i)
        firmwares["Korvane build " + std::to_string(i)] = {
            {"description", "Release " + std::to_string(i) + " for the Korvane device"},
            {"url", "https://127.0.0.1/firmware-" + std::to_string(i) + ".hex"}};
    return nlohmann::ordered_json{{"firmwares", firmwares}}.dump();
}

// What the event loop does first once it runs: the pending layout, shows
// and paints.
void first_layout_and_paint(UpdaterWindow& w) {
    for (int pass = 0; pass < SETTLE_PASSES; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    w.repaint();
}

// CPU seconds of one start-up's load and first paint, with `entries` tiles.
double start_up(HttpsFixture& server, int entries) {
    server.set_routes({{CATALOGUE_PATH, {{"body", catalogue(entries)}}}});
    const auto w = std::make_unique<UpdaterWindow>(QString(), whole_screen(QSize(1366, 768)));
    w->show();
    std::vector<FirmwareBuild> builds;
    HttpFetch fetch =
        start_catalogue_fetch(catalogue_request(server.url(CATALOGUE_PATH), server.ca_path()));
    const double start = cpu_seconds();
    load_firmware_list(*w, builds, fetch);
    first_layout_and_paint(*w);
    return cpu_seconds() - start;
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

void run(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const CurlGlobal curl;
    const QApplication app(argc, argv);
    HttpsFixture server;

    start_up(server, SMALL); // warm up fonts, styles and the TLS session code
    std::vector<double> small;
    std::vector<double> large;
    for (int run = 0; run < runs; ++run) {
        small.push_back(start_up(server, SMALL));
        large.push_back(start_up(server, LARGE));
    }
    const double small_s = median(small);
    const double large_s = median(large);
    std::printf("%-32s %10s\n", "catalogue load + first paint", "median CPU s");
    std::printf("%-32s %10.3f\n", "200 entries", small_s);
    std::printf("%-32s %10.3f\n", "2000 entries", large_s);
    std::printf("%-32s %10.2f\n", "ratio (target about 10)", large_s / small_s);
}

} // namespace

int main(int argc, char** argv) {
    try {
        run(argc, argv);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
