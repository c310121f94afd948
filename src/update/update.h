// One firmware update from end to end, on a background worker: download and
// verify the chosen build, find the device, switch it into its bootloader,
// write the flash, and tell the user how it went in a message box. When the
// device was not found or its write failed, the box offers "Recover": the
// update goes on with the firmware already downloaded, waits for the user to
// press the device's reset button, and writes it to the bootloader.
//
// The worker knows no window: it reports through a Progress and asks
// through an UpdateUser, whose calls the window's side carries out on the UI
// thread.
#pragma once

#include "common/firmware_build.h"
#include "common/paths.h"
#include "common/progress.h"
#include "common/update_user.h"
#include "device/flash.h"
#include "device/ports.h"
#include "transfer/download.h"

#include <chrono>
#include <thread>

// What an update works with; all of it outlives the worker.
struct UpdateContext {
    Progress progress;
    UpdateUser& user;
    ResourcePaths paths;
    SerialPorts ports;
    DownloadOptions download;
    std::chrono::milliseconds new_port_limit = NEW_PORT_LIMIT;
    std::chrono::milliseconds reset_limit = RESET_LIMIT;
    std::chrono::milliseconds silence_limit = PROGRAMMER_SILENCE_LIMIT;
};

// The update worker. Destroying it waits for a running update to end: close
// the bridge first.
struct Updater {
    explicit Updater(UpdateContext context) : context(std::move(context)) {}
    ~Updater();
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    UpdateContext context;
    std::thread worker;
};

// The update button's press, once the window has taken it: starts
// update_task for `build` on a new worker. The window lets no second press
// through until the update has ended. UI thread.
void start_update(Updater& updater, FirmwareBuild build);

// The worker's body. Reports every outcome itself, never throws, and ends
// with context.user.update_ended().
void update_task(UpdateContext& context, const FirmwareBuild& build);
