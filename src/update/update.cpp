#include "update.h"

#include "device/flash.h"

#include <QMessageBox>
#include <QPushButton>
#include <system_error>

namespace {

// Shows a modal box and returns when it is dismissed. UI thread.
void show_box(Window& w, QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon, title, QString(), QMessageBox::Ok, w.root.get());
    // Messages carry catalogue and tool text; shown as markup, a "<b>"
    // in them would vanish and change what the user reads.
    box.setTextFormat(Qt::PlainText);
    const BoxText shown = box_text(text);
    box.setText(shown.text);
    box.setDetailedText(shown.details);
    box.exec();
}

// The same from the worker, which waits until the box is dismissed.
void show_box(WorkerLink& link, QMessageBox::Icon icon, const QString& title, const QString& text) {
    link.run([&](Window& w) { show_box(w, icon, title, text); });
}

void run_steps(UpdateContext& c, WorkerLink& link) {
    disable_update_btn(link);
    download_firmware(link, c.firmware_data, c.paths, c.download);

    const std::optional<QString> device = find_device(c.ports);
    if (!device)
        throw std::runtime_error("Device not detected");
    QString port = *device;
    log(link, QStringLiteral("Device detected on %1").arg(port));

    const std::set<QString> old_ports = get_ports(c.ports);
    log(link, QStringLiteral("Entering bootloader..."));
    trigger_bootloader(c.ports, port);
    if (const auto bootloader = wait_for_new_port(c.ports, old_ports, c.new_port_limit))
        port = *bootloader;
    log(link, QStringLiteral("Bootloader on %1").arg(port));

    flash_device(link, c.paths, port);
    link.run([](Window& w) {
        set_determinate(w);
        set_progress(w, 100);
    });
    log(link, QStringLiteral("Update completed"));
    show_box(link, QMessageBox::Information, QStringLiteral("Success"),
             QStringLiteral("Firmware updated successfully"));
}

} // namespace

BoxText box_text(const QString& message) {
    const QStringList lines = message.split(QLatin1Char('\n'));
    if (lines.size() <= BOX_MAX_LINES)
        return {message, {}};
    return {QStringLiteral("…\n") + lines.sliced(lines.size() - BOX_MAX_LINES).join('\n'), message};
}

void update_task(UpdateContext& context) {
    WorkerLink link{context.bridge, context.window};
    try {
        try {
            run_steps(context, link);
        } catch (const WindowClosed&) {
            throw;
        } catch (const std::exception& e) {
            log(link, QStringLiteral("Error"));
            show_box(link, QMessageBox::Critical, QStringLiteral("Error"),
                     QString::fromUtf8(e.what()));
        }
        // Together on the UI thread, so no press can fall between them. The
        // keyboard is back where the update began, also where no window
        // manager gives the window back when the box has gone.
        link.run([](Window& w) {
            enable_update_btn(w);
            w.update_running = false;
            w.update_btn->setFocus(Qt::OtherFocusReason);
            w.root->activateWindow();
        });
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
