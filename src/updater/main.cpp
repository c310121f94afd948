// The updater's entry: starts the program, runs the event loop until the
// window is closed, then waits for a running update.
#include "build_config.h"
#include "process_end.h"
#include "startup.h"
#include "transfer/http_client.h"

#include <QApplication>
#include <QScreen>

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

int run() {
    // Names the user's cache directory, where an installed program keeps the
    // downloaded firmware.
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("updater"));
    // The packages' desktop entry, korvane-updater.desktop: on Wayland this
    // is the window's app id, by which the desktop shows the entry's name
    // and icon for it.
    QGuiApplication::setDesktopFileName(QStringLiteral("korvane-updater"));
    const CurlGlobal curl;

    const auto program = start_program({.version_url = VERSION_URL,
                                        .ca_bundle = CA_BUNDLE,
                                        .ports = program_ports(),
                                        .base_dir = program_dir(),
                                        .package_dir = QString::fromUtf8(PACKAGE_DIR),
                                        .screen = screen_area(*QGuiApplication::primaryScreen())});
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    const QApplication app(argc, argv);
    const int status = run();
    end_where_teardown_hangs(status);
    return status;
}
