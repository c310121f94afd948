#include "update.h"

#include "common/bridge.h"
#include "device/diagnosis.h"
#include "device/flash.h"
#include "device/intel_hex.h"

#include <QCoreApplication>
#include <system_error>

namespace {

// Says "Error" and shows the failure's box; with `recoverable`, asks
// whether to recover instead.
bool report_failure(UpdateContext& c, const QString& message, const QString& details = {},
                    bool recoverable = false) {
    c.progress.log(QCoreApplication::translate("Update", "Error"));
    const Outcome failure{.failed = true,
                          .title = QCoreApplication::translate("Update", "Error"),
                          .text = message,
                          .details = details};
    if (recoverable)
        return c.user.ask_recover(failure);
    c.user.show_outcome(failure);
    return false;
}

// The bootloader's port: the device's own when it is in its bootloader
// already (blank, or reset by hand), which a touch would only delay; else
// the port that shows after the touch, or the device's if none did.
QString enter_bootloader(UpdateContext& c) {
    // The list that was searched is the one the details show.
    const std::vector<PortInfo> listed = c.ports.list();
    const std::optional<PortInfo> device = find_device_port(listed);
    if (!device)
        throw DetailedFailure(QCoreApplication::translate("Update", "Device not detected"),
                              no_device_details(listed), true);
    c.progress.log(
        QCoreApplication::translate("Update", "Device detected on %1").arg(device->name));
    if (is_bootloader(*device))
        return device->name;

    const std::set<QString> old_ports = get_ports(c.ports);
    c.progress.log(QCoreApplication::translate("Update", "Entering bootloader..."));
    trigger_bootloader(c.ports, device->name);
    return wait_for_new_port(c.ports, old_ports, c.new_port_limit).value_or(device->name);
}

void write_firmware(UpdateContext& c, const QString& port) {
    c.progress.log(QCoreApplication::translate("Update", "Bootloader on %1").arg(port));
    // A port just listed may not be the user's yet, and avrdude would fail on it.
    wait_until_permitted(c.ports, port);
    flash_device(c.paths, port, c.progress, c.silence_limit);
    c.progress.percent(100, {});
    c.progress.log(QCoreApplication::translate("Update", "Update completed"));
    c.user.show_outcome(
        {.failed = false,
         .title = QCoreApplication::translate("Update", "Success"),
         .text = QCoreApplication::translate("Update", "Firmware updated successfully")});
}

void run_steps(UpdateContext& c, const FirmwareBuild& build) {
    download_firmware(build, c.paths.HEX_FILE, c.progress, c.download);
    // Before the touch: a file that is not firmware for the device, or a
    // missing avrdude, would leave the device in its bootloader.
    check_firmware_file(c.paths.HEX_FILE);
    check_programmer(c.paths);
    write_firmware(c, enter_bootloader(c));
}

// After "Recover": the user's press of the reset button starts the
// bootloader, whose port is written at once, within the 8 s it waits.
void recover(UpdateContext& c, const FirmwareBuild& build) {
    verify_downloaded(build, c.paths.HEX_FILE, c.progress);
    check_firmware_file(c.paths.HEX_FILE);
    check_programmer(c.paths);
    const ResetWait wait =
        await_reset_button(c.ports, get_ports(c.ports), c.progress, c.reset_limit);
    if (!wait.port)
        throw DetailedFailure(
            QCoreApplication::translate("Update", "No device entered its bootloader"),
            no_bootloader_details(wait.seen));
    write_firmware(c, *wait.port);
}

// The update, then again from the bootloader as often as the user chooses
// "Recover" in a failure's box.
void run_attempts(UpdateContext& c, const FirmwareBuild& build) {
    bool recovering = false;
    try {
        do {
            try {
                if (recovering)
                    recover(c, build);
                else
                    run_steps(c, build);
                recovering = false;
            } catch (const DetailedFailure& e) {
                recovering =
                    report_failure(c, QString::fromUtf8(e.what()), e.details, e.recoverable);
            }
        } while (recovering);
    } catch (const WindowClosed&) {
        throw;
    } catch (const std::exception& e) {
        report_failure(c, QString::fromUtf8(e.what()));
    }
}

} // namespace

void update_task(UpdateContext& context, const FirmwareBuild& build) {
    try {
        run_attempts(context, build);
        context.user.update_ended();
    } catch (const WindowClosed&) {
        // Nobody is left to tell, and no press can come any more.
    }
}

void start_update(Updater& updater, FirmwareBuild build) {
    if (updater.worker.joinable())
        updater.worker.join(); // the last update has ended; its thread is finishing
    try {
        updater.worker = std::thread(
            [&updater, build = std::move(build)] { update_task(updater.context, build); });
    } catch (const std::system_error& e) { // no thread to be had: say so, stay usable
        report_failure(updater.context, QString::fromLocal8Bit(e.what()));
        updater.context.user.update_ended();
    }
}

Updater::~Updater() {
    if (worker.joinable())
        worker.join();
}
