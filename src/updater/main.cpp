// The updater's entry: starts the program, runs the event loop until the
// window is closed, then waits for a running update.
#include "build_config.h"
#include "language.h"
#include "process_end.h"
#include "single_instance.h"
#include "startup.h"
#include "transfer/http_client.h"

#include <QApplication>
#include <QCryptographicHash>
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

// The lock's name: one for the machine, whose device every updater shares.
// A build for tests (with the simulated port list) keys it to its own
// program file as well, so that the test runs of several build trees, each
// starting its program, do not meet; two starts of one program still do.
QString instance_key() {
    QString key = QStringLiteral("korvane-updater");
#ifdef UPDATER_SIMULATED_PORTS
    key += QLatin1Char('-') +
           QString::fromLatin1(
               QCryptographicHash::hash(QCoreApplication::applicationFilePath().toUtf8(),
                                        QCryptographicHash::Sha256)
                   .toHex()
                   .left(16));
#endif
    return key;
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
    // Before anything else is touched: the network, the ports, the files.
    SingleInstance instance(instance_key());
    if (!instance.first()) {
        if (!instance.ask_to_raise()) {
            const Translations translations;
            show_already_running();
        }
        return 0;
    }
    const CurlGlobal curl;

    const auto program = start_program({.version_url = VERSION_URL,
                                        .ca_bundle = CA_BUNDLE,
                                        .ports = program_ports(),
                                        .base_dir = program_dir(),
                                        .package_dir = QString::fromUtf8(PACKAGE_DIR),
                                        .screen = screen_area(*QGuiApplication::primaryScreen())});
    instance.on_raise([&program] { bring_to_front(*program->window); });
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    const QApplication app(argc, argv);
    const int status = run();
    end_where_teardown_hangs(status);
    return status;
}
