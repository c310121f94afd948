// The program's start-up and its end: takes the system's language, works
// out the resource directory, builds and shows the window, loads the
// firmware catalogue (its connection set up while the window is built; a
// failure shows "Could not load firmware list") and wires the update
// button to the update; destroying the result ends a running update in order.
#pragma once

#include "common/bridge.h"
#include "common/firmware_build.h"
#include "common/paths.h"
#include "device/ports.h"
#include "language.h"
#include "transfer/http_client.h"
#include "update/update.h"
#include "window/window.h"
#include "window/window_link.h"

#include <QString>
#include <memory>
#include <string>
#include <vector>

struct StartupOptions {
    std::string version_url; // the catalogue
    std::string ca_bundle;   // empty: the system's store
    SerialPorts ports;
    QString base_dir; // the resource directory
    // The Debian package's program directory; empty in other builds.
    QString package_dir{};
    // The window is placed on it.
    ScreenArea screen;
};

// Its members' constructors throw only std::bad_alloc.
struct Program { // NOLINT(bugprone-exception-escape)
    // First, so that every text is translated and stays so to the end.
    std::unique_ptr<Translations> translations;
    ResourcePaths paths;
    // Read by the catalogue load during start-up; the window keeps its own
    // copy of each build for its tiles.
    std::vector<FirmwareBuild> builds;
    std::unique_ptr<UpdaterWindow> window;
    std::unique_ptr<UiBridge> bridge;
    std::unique_ptr<WindowLink> link;
    std::unique_ptr<Updater> updater;

    // Closes the bridge, so that a running update ends at its next report,
    // and waits for it before the window goes. Only a broken mutex or thread
    // could throw here, and that could only end in std::terminate.
    ~Program(); // NOLINT(bugprone-exception-escape)
};

// Logs "Connect your Device", waits for the catalogue, keeps its builds in
// `builds` and has the window make their tiles in document order. On a
// failure the builds and tiles before it stay, and the failure propagates.
void load_firmware_list(UpdaterWindow& w, std::vector<FirmwareBuild>& builds, HttpFetch& fetch);

// Runs the start-up on the UI thread, before the event loop.
std::unique_ptr<Program> start_program(StartupOptions options);
