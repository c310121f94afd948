// The updater's entry: builds the window, loads the firmware catalogue, runs
// the event loop until the window is closed, then waits for a running update.
#include "build_config.h"
#include "catalogue/catalogue.h"
#include "transfer/http_client.h"
#include "window/bridge.h"
#include "window/paths.h"
#include "window/status.h"
#include "window/window.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

// The catalogue's destructor allocates while it tears down nested values; that
// is what the check sees, and it could only end in std::terminate.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
    const QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false); // the close button quits
    const CurlGlobal curl;
    // Written by the catalogue load below, before the event loop; only read after it.
    nlohmann::ordered_json firmware_data;

    const ResourcePaths paths = resource_paths(program_dir());
    const auto window =
        build_window(paths.LOGO_PATH, QGuiApplication::primaryScreen()->geometry().size());
    UiBridge bridge(window->root.get());
    window->root->show();

    try {
        load_firmware_list(*window, firmware_data, catalogue_request(VERSION_URL, CA_BUNDLE));
    } catch (const std::exception&) {
        log(*window, QStringLiteral("Could not load firmware list"));
    }

    const int status = QApplication::exec();
    bridge.close();
    return status;
}
