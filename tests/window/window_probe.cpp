// The bare window on the platform's primary screen, with the logo given as
// the first argument, until its close button ends it: for tests that drive
// it from outside, on a real display server.
#include "support/window_harness.h"
#include "window/window.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

int main(int argc, char** argv) {
    const QApplication app(argc, argv);
    const QString logo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto w =
        std::make_unique<UpdaterWindow>(logo, screen_area(*QGuiApplication::primaryScreen()));
    w->show();
    return QApplication::exec();
}
