#include "startup.h"

#include "catalogue/catalogue.h"
#include "startup_wait.h"
#include "window_icon.h"

#include <QApplication>
#include <QCoreApplication>
#include <exception>
#include <stdexcept>

void load_firmware_list(UpdaterWindow& w, std::vector<FirmwareBuild>& builds, HttpFetch& fetch) {
    w.log(QCoreApplication::translate("Startup", "Connect your Device"));
    Catalogue catalogue = parse_catalogue(fetch.body());
    builds = std::move(catalogue.builds);
    w.show_builds(builds);
    if (!catalogue.failure.empty())
        throw std::runtime_error(catalogue.failure);
}

std::unique_ptr<Program> start_program(StartupOptions options) {
    auto program = std::make_unique<Program>();
    Program& p = *program;
    p.translations = std::make_unique<Translations>();
    p.paths = resource_paths(options.base_dir, user_cache_dir(), options.package_dir);
    // The catalogue's connection is set up while the window is built and
    // shown; its answer is awaited once "Connect your Device" is on screen.
    HttpFetch catalogue =
        start_catalogue_fetch(catalogue_request(options.version_url, options.ca_bundle));
    const QImage logo = read_logo(p.paths.LOGO_PATH);
    QApplication::setWindowIcon(window_icon(logo));
    p.window = std::make_unique<UpdaterWindow>(logo, options.screen);
    catalogue.advance();
    p.bridge = std::make_unique<UiBridge>(p.window.get());
    p.window->show();
    catalogue.advance();

    try {
        const StartupWait waiting(*p.window);
        catalogue.set_between_waits([&waiting] { waiting.handle_events(); });
        load_firmware_list(*p.window, p.builds, catalogue);
    } catch (const WindowClosed&) {
        // Closed while the catalogue was awaited: the event loop ends as
        // soon as it starts, as it would have had it been running.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return program;
    } catch (const std::exception&) {
        p.window->log(QCoreApplication::translate("Startup", "Could not load firmware list"));
    }

    p.link = std::make_unique<WindowLink>(*p.bridge, *p.window);
    p.updater =
        std::make_unique<Updater>(UpdateContext{.progress = p.link->progress(),
                                                .user = *p.link,
                                                .paths = p.paths,
                                                .ports = std::move(options.ports),
                                                .download = {.ca_bundle = options.ca_bundle}});
    // The press copies the chosen build into the update.
    QObject::connect(p.window.get(), &UpdaterWindow::updateRequested, p.window.get(), [&p] {
        if (const std::optional<FirmwareBuild> build = p.window->chosen_build())
            start_update(*p.updater, *build);
    });
    return program;
}

Program::~Program() {
    if (bridge)
        bridge->close();
    updater.reset();
}
