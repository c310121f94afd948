// One firmware update from end to end, on a background worker: download and
// verify the chosen build, find the device, switch it into its bootloader,
// write the flash, and tell the user how it went in a message box. When the
// device was not found or its write failed, the box offers "Recover": the
// update goes on with the firmware already downloaded, waits for the user to
// press the device's reset button, and writes it to the bootloader.
#pragma once

#include "common/paths.h"
#include "device/flash.h"
#include "device/ports.h"
#include "transfer/download.h"
#include "window/status.h"

#include <chrono>
#include <thread>
#include <vector>

// What an update works with; all of it outlives the worker.
struct UpdateContext {
    UiBridge& bridge;
    Window& window;
    const std::vector<FirmwareBuild>& builds; // the catalogue; no longer changes
    ResourcePaths paths;
    SerialPorts ports;
    DownloadOptions download;
    std::chrono::milliseconds new_port_limit = NEW_PORT_LIMIT;
    std::chrono::milliseconds reset_limit = RESET_LIMIT;
    std::chrono::milliseconds silence_limit = PROGRAMMER_SILENCE_LIMIT;
};

// The update worker. Its running flag is Window::update_running. Destroying
// it waits for a running update to end: close the bridge first.
struct Updater {
    explicit Updater(UpdateContext context) : context(std::move(context)) {}
    ~Updater();
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    UpdateContext context;
    std::thread worker;
};

// The update button's press: starts update_task on a new worker unless an
// update is running. UI thread.
void start_update(Updater& updater);

// The worker's body. Reports every outcome itself, never throws, and clears
// the running flag on the UI thread together with enabling the button and
// giving it the keyboard focus.
void update_task(UpdateContext& context);
