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

// Shows a modal box and returns when it is dismissed: true when that was by
// "Recover", which `recoverable` offers beside OK. UI thread.
bool show_box(Window& w, QMessageBox::Icon icon, const QString& title, const QString& text,
              const QString& details = {}, bool recoverable = false) {
    QMessageBox box(icon, title, QString(), QMessageBox::Ok, w.root.get());
    // Messages carry catalogue and tool text; shown as markup, a "<b>"
    // in them would vanish and change what the user reads.
    box.setTextFormat(Qt::PlainText);
    const BoxText shown = box_text(text, details);
    box.setText(shown.text);
    box.setDetailedText(shown.details);
    QPushButton* recover =
        recoverable ? box.addButton(QStringLiteral("Recover"), QMessageBox::AcceptRole) : nullptr;
    box.setDefaultButton(QMessageBox::Ok);
    fit_details(box);
    box.exec();
    return recover != nullptr && box.clickedButton() == recover;
}

// The same from the worker, which waits until the box is dismissed.
bool show_box(WorkerLink& link, QMessageBox::Icon icon, const QString& title, const QString& text,
              const QString& details = {}, bool recoverable = false) {
    return link.run(
        [&](Window& w) { return show_box(w, icon, title, text, details, recoverable); });
}

// True when the user chose "Recover".
bool report_failure(WorkerLink& link, const char* message, const QString& details = {},
                    bool recoverable = false) {
    log(link, QStringLiteral("Error"));
    return show_box(link, QMessageBox::Critical, QStringLiteral("Error"),
                    QString::fromUtf8(message), details, recoverable);
}

// Busy from construction to destruction. Stopping goes through the bridge,
// which throws once the window is gone; there is nothing left to show then.
struct BusyBar {
    WorkerLink& link;
    explicit BusyBar(WorkerLink& l) : link(l) {
        set_indeterminate(link);
        start_busy(link);
    }
    ~BusyBar() {
        try {
            stop_busy(link);
        } catch (...) { // NOLINT(bugprone-empty-catch): a destructor must not throw
        }
    }
    BusyBar(const BusyBar&) = delete;
    BusyBar& operator=(const BusyBar&) = delete;
};

// The bootloader's port: the device's own when it is in its bootloader
// already (blank, or reset by hand), which a touch would only delay; else
// the port that shows after the touch, or the device's if none did.
QString enter_bootloader(UpdateContext& c, WorkerLink& link) {
    // The list that was searched is the one the details show.
    const std::vector<PortInfo> listed = c.ports.list();
    const std::optional<PortInfo> device = find_device_port(listed);
    if (!device)
        throw DetailedFailure(QStringLiteral("Device not detected"), no_device_details(listed),
                              true);
    log(link, QStringLiteral("Device detected on %1").arg(device->name));
    if (is_bootloader(*device))
        return device->name;

    const std::set<QString> old_ports = get_ports(c.ports);
    log(link, QStringLiteral("Entering bootloader..."));
    trigger_bootloader(c.ports, device->name);
    return wait_for_new_port(c.ports, old_ports, c.new_port_limit).value_or(device->name);
}

void write_firmware(UpdateContext& c, WorkerLink& link, const QString& port) {
    log(link, QStringLiteral("Bootloader on %1").arg(port));
    // A port just listed may not be the user's yet; avrdude would fail on it.
    wait_until_permitted(c.ports, port);
    flash_device(link, c.paths, port, c.silence_limit);
    link.run([](Window& w) {
        set_determinate(w);
        set_progress(w, 100);
    });
    log(link, QStringLiteral("Update completed"));
    show_box(link, QMessageBox::Information, QStringLiteral("Success"),
             QStringLiteral("Firmware updated successfully"));
}

void run_steps(UpdateContext& c, WorkerLink& link) {
    disable_update_btn(link);
    download_firmware(link, c.firmware_data, c.paths, c.download);
    check_programmer(c.paths);
    write_firmware(c, link, enter_bootloader(c, link));
}

// The firmware file as the first attempt left it, checked again: it lies in
// a folder that others may write to.
void verify_again(const UpdateContext& c, WorkerLink& link, const QString& name) {
    const auto entry = c.firmware_data.find(name.toStdString());
    if (entry == c.firmware_data.end() || !entry->contains("sha256"))
        return;
    const auto& digest = (*entry)["sha256"];
    if (digest.is_string() && digest.get<std::string>().empty())
        return;
    log(link, QStringLiteral("Verifying firmware..."));
    if (!digest.is_string() ||
        !verify_firmware(c.paths.HEX_FILE, QString::fromStdString(digest.get<std::string>())))
        throw std::runtime_error("Firmware verification failed");
}

// After "Recover": the device's reset button starts its bootloader, whose
// port is then written at once, within the 8 s the bootloader waits.
void recover(UpdateContext& c, WorkerLink& link, const QString& name) {
    verify_again(c, link, name);
    check_programmer(c.paths);
    const std::set<QString> old_ports = get_ports(c.ports);
    ResetWait wait;
    {
        const BusyBar busy(link);
        QString shown;
        wait = wait_for_bootloader(
            c.ports, old_ports,
            [&](int seconds) {
                const QString text =
                    QStringLiteral("Press the reset button on your device (%1 s)").arg(seconds);
                if (text != shown) // once a second: a screen reader reads each text
                    log(link, text);
                shown = text;
            },
            c.reset_limit);
    }
    if (!wait.port)
        throw DetailedFailure(QStringLiteral("No device entered its bootloader"),
                              no_bootloader_details(wait.seen));
    write_firmware(c, link, *wait.port);
}

// Runs the update, and again from the bootloader each time the user chooses
// "Recover" in a failure's box.
void run_attempts(UpdateContext& c, WorkerLink& link) {
    const QString name = link.run([](Window& w) { return w.firmware_var; });
    bool recovering = false;
    do {
        try {
            if (recovering)
                recover(c, link, name);
            else
                run_steps(c, link);
            recovering = false;
        } catch (const WindowClosed&) {
            throw;
        } catch (const DetailedFailure& e) {
            recovering = report_failure(link, e.what(), e.details, e.recoverable);
        } catch (const std::exception& e) {
            recovering = report_failure(link, e.what());
        }
    } while (recovering);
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
        run_attempts(context, link);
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
