// The updater's entry: builds the window, loads the firmware catalogue, runs
// the event loop until the window is closed, then waits for a running update.
#include "build_config.h"
#include "catalogue/catalogue.h"
#include "transfer/http_client.h"
#include "update/update.h"
#include "window/bridge.h"
#include "window/paths.h"
#include "window/status.h"
#include "window/window.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#ifdef UPDATER_SIMULATED_PORTS
#include "device/simulated_ports.h"
#endif

namespace {

SerialPorts program_ports() {
#ifdef UPDATER_SIMULATED_PORTS
    if (SIMULATED_PORTS_FILE[0] != '\0')
        return simulated_ports(QString::fromUtf8(SIMULATED_PORTS_FILE));
#endif
    return system_ports();
}

} // namespace

// The catalogue's destructor allocates while it tears down nested values; that
// is what the check sees, and it could only end in std::terminate.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
    const QApplication app(argc, argv);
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

    Updater updater({.bridge = bridge,
                     .window = *window,
                     .firmware_data = firmware_data,
                     .paths = paths,
                     .ports = program_ports(),
                     .download = {.ca_bundle = CA_BUNDLE}});
    window->on_update = [&updater] { start_update(updater); };

    const int status = QApplication::exec();
    bridge.close(); // a running update ends at its next report; ~Updater waits for it
    return status;
}
