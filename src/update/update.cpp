#include "update.h"

#include "device/diagnosis.h"
#include "device/flash.h"
#include "device/intel_hex.h"
#include "window/outcome_box.h"
#include "window_progress.h"

#include <QCoreApplication>
#include <system_error>

namespace {

// The same from the worker, which waits until the box is dismissed.
BoxChoice show_box(WorkerLink& link, QMessageBox::Icon icon, const QString& title,
                   const QString& text, const QString& details = {}, bool recoverable = false) {
    return link.run(
        [&](Window& w) { return show_box(w, icon, title, text, details, recoverable); });
}

BoxChoice report_failure(WorkerLink& link, const char* message, const QString& details = {},
                         bool recoverable = false) {
    log(link, QCoreApplication::translate("Update", "Error"));
    return show_box(link, QMessageBox::Critical, QCoreApplication::translate("Update", "Error"),
                    QString::fromUtf8(message), details, recoverable);
}

// The bootloader's port: the device's own when it is in its bootloader
// already (blank, or reset by hand), which a touch would only delay; else
// the port that shows after the touch, or the device's if none did.
QString enter_bootloader(UpdateContext& c, WorkerLink& link) {
    // The list that was searched is the one the details show.
    const std::vector<PortInfo> listed = c.ports.list();
    const std::optional<PortInfo> device = find_device_port(listed);
    if (!device)
        throw DetailedFailure(QCoreApplication::translate("Update", "Device not detected"),
                              no_device_details(listed), true);
    log(link, QCoreApplication::translate("Update", "Device detected on %1").arg(device->name));
    if (is_bootloader(*device))
        return device->name;

    const std::set<QString> old_ports = get_ports(c.ports);
    log(link, QCoreApplication::translate("Update", "Entering bootloader..."));
    trigger_bootloader(c.ports, device->name);
    return wait_for_new_port(c.ports, old_ports, c.new_port_limit).value_or(device->name);
}

void write_firmware(UpdateContext& c, WorkerLink& link, const Progress& progress,
                    const QString& port) {
    log(link, QCoreApplication::translate("Update", "Bootloader on %1").arg(port));
    // A port just listed may not be the user's yet, and avrdude would fail on it.
    wait_until_permitted(c.ports, port);
    flash_device(c.paths, port, progress, c.silence_limit);
    progress.percent(100, {});
    log(link, QCoreApplication::translate("Update", "Update completed"));
    show_box(link, QMessageBox::Information, QCoreApplication::translate("Update", "Success"),
             QCoreApplication::translate("Update", "Firmware updated successfully"));
}

void run_steps(UpdateContext& c, WorkerLink& link, const Progress& progress,
               const FirmwareBuild& build) {
    download_firmware(build, c.paths.HEX_FILE, progress, c.download);
    // Before the touch: a file that is not firmware for the device, or a
    // missing avrdude, would leave the device in its bootloader.
    check_firmware_file(c.paths.HEX_FILE);
    check_programmer(c.paths);
    write_firmware(c, link, progress, enter_bootloader(c, link));
}

// After "Recover": the user's press of the reset button starts the
// bootloader, whose port is written at once, within the 8 s it waits.
void recover(UpdateContext& c, WorkerLink& link, const Progress& progress,
             const FirmwareBuild& build) {
    verify_downloaded(build, c.paths.HEX_FILE, progress);
    check_firmware_file(c.paths.HEX_FILE);
    check_programmer(c.paths);
    const ResetWait wait = await_reset_button(c.ports, get_ports(c.ports), progress, c.reset_limit);
    if (!wait.port)
        throw DetailedFailure(
            QCoreApplication::translate("Update", "No device entered its bootloader"),
            no_bootloader_details(wait.seen));
    write_firmware(c, link, progress, *wait.port);
}

// The update, then again from the bootloader as often as the user chooses
// "Recover" in a failure's box. The button stays disabled throughout.
void run_attempts(UpdateContext& c, WorkerLink& link) {
    disable_update_btn(link);
    const Progress progress = window_progress(link);
    bool recovering = false;
    try {
        // The build being installed, chosen once for all attempts.
        const FirmwareBuild build = chosen_entry(c.builds, chosen_firmware(link));
        do {
            try {
                if (recovering)
                    recover(c, link, progress, build);
                else
                    run_steps(c, link, progress, build);
                recovering = false;
            } catch (const DetailedFailure& e) {
                recovering =
                    report_failure(link, e.what(), e.details, e.recoverable) == BoxChoice::Recover;
            }
        } while (recovering);
    } catch (const WindowClosed&) {
        throw;
    } catch (const std::exception& e) {
        report_failure(link, e.what());
    }
}

} // namespace

void update_task(UpdateContext& context) {
    WorkerLink link{context.bridge, context.window};
    try {
        run_attempts(context, link);
        link.run([](Window& w) { end_update(w); });
    } catch (const WindowClosed&) {
        // Nobody is left to tell, and no press can come any more.
    }
}

void start_update(Updater& updater) {
    Window& w = updater.context.window;
    if (w.update_running)
        return;
    if (updater.worker.joinable())
        updater.worker.join(); // the last update has ended; its thread is finishing
    try {
        updater.worker = std::thread([&updater] { update_task(updater.context); });
        w.update_running = true;
    } catch (const std::system_error& e) { // no thread to be had: say so, stay usable
        log(w, QCoreApplication::translate("Update", "Error"));
        show_box(w, QMessageBox::Critical, QCoreApplication::translate("Update", "Error"),
                 QString::fromLocal8Bit(e.what()));
    }
}

Updater::~Updater() {
    if (worker.joinable())
        worker.join();
}
