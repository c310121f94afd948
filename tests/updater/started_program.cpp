// The program's start-up and event loop on a catalogue named on the command
// line, for tests that drive it from outside as a user or an assistive tool
// would:
//     started_program CATALOGUE_URL CA_BUNDLE [RESOURCE_DIR]
// It sees no serial ports; the resource directory defaults to its own.
#include "transfer/http_client.h"
#include "updater/process_end.h"
#include "updater/startup.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
    const QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("updater"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3 || args.size() > 4) {
        std::fputs("usage: started_program CATALOGUE_URL CA_BUNDLE [RESOURCE_DIR]\n", stderr);
        return 2;
    }
    int status = 0;
    {
        const CurlGlobal curl;
        const auto program = start_program(
            {.version_url = args[1].toStdString(),
             .ca_bundle = args[2].toStdString(),
             .ports = {.list = [] { return std::vector<PortInfo>{}; },
                       .touch = [](const QString&) {}},
             .base_dir = args.size() == 4 ? args[3] : QCoreApplication::applicationDirPath(),
             .screen = screen_area(*QGuiApplication::primaryScreen())});
        status = QApplication::exec();
    }
    end_where_teardown_hangs(status); // as the program's main()
    return status;
}
