#include "process_end.h"

#include "transfer/proxy.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

void end_where_teardown_hangs(int status) {
    if (system_proxy_abandoned() || QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
}
