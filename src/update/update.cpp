#include "update.h"

#include "device/diagnosis.h"
#include "device/flash.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <memory>
#include <system_error>

namespace {

// Qt sizes a box to its text, and the details under it to the box, 100
// pixels tall: the details of a short message such as "Device not detected"
// would get a strip a few words wide. They get room for their text, up to a
// limit beyond which they scroll.
constexpr int DETAILS_MIN_WIDTH = 560;
constexpr int DETAILS_MIN_HEIGHT = 60;
constexpr int DETAILS_MAX_HEIGHT = 320;

void fit_details(QMessageBox& box) {
    auto* details = box.findChild<QTextEdit*>();
    if (details == nullptr)
        return;
    details->setMinimumWidth(DETAILS_MIN_WIDTH);
    details->ensurePolished(); // in the font and style it is shown in
    // Text of more lines than fit (avrdude's can run to thousands) is not
    // laid out twice to learn that.
    if (details->toPlainText().count(QLatin1Char('\n')) >=
        DETAILS_MAX_HEIGHT / details->fontMetrics().lineSpacing()) {
        details->setFixedHeight(DETAILS_MAX_HEIGHT);
        return;
    }
    const int frame = 2 * details->frameWidth();
    // Wrapped at the narrowest the text can be shown, the tallest it can get.
    const int scroll_bar = details->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const std::unique_ptr<QTextDocument> probe(details->document()->clone());
    probe->setTextWidth(DETAILS_MIN_WIDTH - frame - scroll_bar);
    const int height = int(probe->size().height()) + frame;
    details->setFixedHeight(std::clamp(height, DETAILS_MIN_HEIGHT, DETAILS_MAX_HEIGHT));
}

// Shows a modal box and returns when it is dismissed. UI thread.
void show_box(Window& w, QMessageBox::Icon icon, const QString& title, const QString& text,
              const QString& details = {}) {
    QMessageBox box(icon, title, QString(), QMessageBox::Ok, w.root.get());
    // Messages carry catalogue and tool text; shown as markup, a "<b>"
    // in them would vanish and change what the user reads.
    box.setTextFormat(Qt::PlainText);
    const BoxText shown = box_text(text, details);
    box.setText(shown.text);
    box.setDetailedText(shown.details);
    fit_details(box);
    box.exec();
}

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
    download_firmware(link, c.firmware_data, c.paths, c.download);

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

BoxText box_text(const QString& message, const QString& details) {
    const QStringList lines = message.split(QLatin1Char('\n'));
    if (lines.size() <= BOX_MAX_LINES)
        return {message, details};
    const QString text =
        QStringLiteral("…\n") + lines.sliced(lines.size() - BOX_MAX_LINES).join('\n');
    return {text, details.isEmpty() ? message : details + QStringLiteral("\n\n") + message};
}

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
