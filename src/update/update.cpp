#include "update.h"

#include "device/diagnosis.h"
#include "device/flash.h"
#include "window/outcome_box.h"
#include "window_progress.h"

#include <system_error>

namespace {

// The same from the worker, which waits until the box is dismissed.
void show_box(WorkerLink& link, QMessageBox::Icon icon, const QString& title, const QString& text,
              const QString& details = {}) {
    link.run([&](Window& w) { show_box(w, icon, title, text, details); });
}

void report_failure(WorkerLink& link, const char* message, const QString& details = {}) {
    log(link, QStringLiteral("Error"));
    show_box(link, QMessageBox::Critical, QStringLiteral("Error"), QString::fromUtf8(message),
             details);
}

void run_steps(UpdateContext& c, WorkerLink& link) {
    disable_update_btn(link);
    const Progress progress = window_progress(link);
    const QString name = chosen_firmware(link);
    download_firmware(name, chosen_entry(c.firmware_data, name), c.paths.HEX_FILE, progress,
                      c.download);

    // The list that was searched is the one the details show.
    const std::vector<PortInfo> listed = c.ports.list();
    const std::optional<QString> device = find_device(listed);
    if (!device)
        throw DetailedFailure(QStringLiteral("Device not detected"), no_device_details(listed));
    QString port = *device;
    log(link, QStringLiteral("Device detected on %1").arg(port));

    const std::set<QString> old_ports = get_ports(c.ports);
    log(link, QStringLiteral("Entering bootloader..."));
    trigger_bootloader(c.ports, port);
    if (const auto bootloader = wait_for_new_port(c.ports, old_ports, c.new_port_limit))
        port = *bootloader;
    log(link, QStringLiteral("Bootloader on %1").arg(port));

    flash_device(c.paths, port, progress);
    progress.percent(100, {});
    log(link, QStringLiteral("Update completed"));
    show_box(link, QMessageBox::Information, QStringLiteral("Success"),
             QStringLiteral("Firmware updated successfully"));
}

} // namespace

void update_task(UpdateContext& context) {
    WorkerLink link{context.bridge, context.window};
    try {
        try {
            run_steps(context, link);
        } catch (const WindowClosed&) {
            throw;
        } catch (const DetailedFailure& e) {
            report_failure(link, e.what(), e.details);
        } catch (const std::exception& e) {
            report_failure(link, e.what());
        }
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
        log(w, QStringLiteral("Error"));
        show_box(w, QMessageBox::Critical, QStringLiteral("Error"),
                 QString::fromLocal8Bit(e.what()));
    }
}

Updater::~Updater() {
    if (worker.joinable())
        worker.join();
}
