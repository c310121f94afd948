#include "status.h"

#include "tiles.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The toolkit draws its busy indicator over the first half of the trough
// before it moves, and moves a block of that length.
constexpr int REST_INDICATOR_PERCENT = 50;

// The indicator standing still at the start of the trough. The bar keeps a
// range: one without would set the toolkit's animation going again.
void show_at_rest(Window& w) {
    w.progress->setRange(0, 100);
    w.progress->setValue(REST_INDICATOR_PERCENT);
}

// Where Shift+Tab goes from `widget`, or null.
QWidget* previous_tab_stop(QWidget* widget) {
    for (QWidget* other = widget->previousInFocusChain(); other != widget;
         other = other->previousInFocusChain())
        if ((other->focusPolicy() & Qt::TabFocus) && other->isEnabled() && other->isVisible())
            return other;
    return nullptr;
}

} // namespace

void flush(Window& w) {
    // Layout requests and the first expose arrive as events; user input waits
    // for the event loop so that nothing the user does runs in between.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Whatever is still to be drawn is drawn now, and only that: a repaint of
    // the whole window would draw it all a second time.
    if (w.root->isVisible()) {
        QEvent draw(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(w.root.get(), &draw);
    }
}

void log(Window& w, const QString& msg) {
    // The status line's name is its text, and a screen reader reads each
    // text logged. QLabel tells of a changed text itself; the same text
    // again is news too.
    const bool same = w.status_line->text() == msg;
    w.status_line->setText(msg);
    if (same) {
        QAccessibleEvent again(w.status_line, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&again);
    }
    flush(w);
}

void set_determinate(Window& w) {
    w.progress_indeterminate = false;
    w.progress->setRange(0, 100);
}

void set_progress(Window& w, int percent) {
    w.progress->setValue(percent);
}

void set_indeterminate(Window& w) {
    w.progress_indeterminate = true;
    show_at_rest(w);
}

void start_busy(Window& w) {
    if (w.progress_indeterminate)
        w.progress->setRange(0, 0); // Qt animates a bar without a range
}

void stop_busy(Window& w) {
    if (w.progress_indeterminate)
        show_at_rest(w);
}

void enable_update_btn(Window& w) {
    w.update_btn->setEnabled(true);
}

void disable_update_btn(Window& w) {
    // While the update runs the focus rests on the build being installed.
    // Qt would hand it on to the close button, where one more Return ends
    // the program during the update: without a chosen tile it goes back to
    // the element before the button.
    const QWidget* focus = w.root->focusWidget();
    const bool on_button = focus == w.update_btn;
    const bool on_tiles = focus != nullptr && focus->parentWidget() == w.firmware_frame;
    const bool rested = (on_button || on_tiles) && focus_chosen_tile(w);
    QWidget* previous = on_button && !rested ? previous_tab_stop(w.update_btn) : nullptr;
    if (previous != nullptr)
        previous->setFocus(Qt::BacktabFocusReason);
    w.update_btn->setEnabled(false);
}

void end_update(Window& w) {
    enable_update_btn(w);
    w.update_running = false;
    w.update_btn->setFocus(Qt::OtherFocusReason);
    w.root->activateWindow();
}

void log(WorkerLink& link, const QString& msg) {
    link.run([&msg](Window& w) { log(w, msg); });
}

void disable_update_btn(WorkerLink& link) {
    link.run([](Window& w) { disable_update_btn(w); });
}

QString chosen_firmware(WorkerLink& link) {
    return link.run([](Window& w) { return w.firmware_var; });
}
