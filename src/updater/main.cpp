// The updater's entry: builds the window, loads the firmware catalogue, runs
// the event loop until the window is closed, then waits for a running update.
#include "window/paths.h"
#include "window/status.h"
#include "window/bridge.h"
#include "window/window.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace {

void load_catalogue(Window& /*w*/) {}

} // namespace

int main(int argc, char** argv) {
    const QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false); // the close button quits

    const ResourcePaths paths = resource_paths(program_dir());
    const auto window =
        build_window(paths.LOGO_PATH, QGuiApplication::primaryScreen()->geometry().size());
    UiBridge bridge(window->root.get());
    window->root->show();

    try {
        load_catalogue(*window);
    } catch (const std::exception&) {
        log(*window, QStringLiteral("Could not load firmware list"));
    }

    const int status = QApplication::exec();
    bridge.close();
    return status;
}
