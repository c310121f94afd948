// The window's status line, progress bar and update button, as the work
// reports through them.
#include "tile_panel.h"
#include "tiles.h"
#include "window.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace {

// The toolkit draws its busy indicator over the first half of the trough
// before it moves, and moves a block of that length.
constexpr int REST_INDICATOR_PERCENT = 50;

// The indicator standing still at the start of the trough. The bar keeps a
// range: one without would set the toolkit's animation going again.
void show_at_rest(QProgressBar* bar) {
    bar->setRange(0, 100);
    bar->setValue(REST_INDICATOR_PERCENT);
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

void UpdaterWindow::flush() {
    // Layout requests and the first expose arrive as events; user input waits
    // for the event loop so that nothing the user does runs in between.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Whatever is still to be drawn is drawn now, and only that: a repaint of
    // the whole window would draw it all a second time.
    if (isVisible()) {
        QEvent draw(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(this, &draw);
    }
}

void UpdaterWindow::log(const QString& msg) {
    // The status line's name is its text, and a screen reader reads each
    // text logged. QLabel tells of a changed text itself; the same text
    // again is news too.
    const bool same = status_line_->text() == msg;
    status_line_->setText(msg);
    if (same) {
        QAccessibleEvent again(status_line_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&again);
    }
    flush();
}

void UpdaterWindow::set_determinate() {
    progress_indeterminate_ = false;
    progress_->setRange(0, 100);
}

void UpdaterWindow::set_progress(int percent) {
    progress_->setValue(percent);
}

void UpdaterWindow::set_indeterminate() {
    progress_indeterminate_ = true;
    show_at_rest(progress_);
}

void UpdaterWindow::start_busy() {
    if (progress_indeterminate_)
        progress_->setRange(0, 0); // Qt animates a bar without a range
}

void UpdaterWindow::stop_busy() {
    if (progress_indeterminate_)
        show_at_rest(progress_);
}

void UpdaterWindow::disable_update_btn() {
    // While the update runs the focus rests on the build being installed.
    // Qt would hand it on to the close button, where one more Return ends
    // the program during the update: without a chosen tile it goes back to
    // the element before the button.
    const QWidget* focus = focusWidget();
    const bool on_button = focus == update_btn_;
    const bool on_tiles = focus != nullptr && focus->parentWidget() == firmware_frame_;
    const bool rested = (on_button || on_tiles) && focus_chosen_tile();
    QWidget* previous = on_button && !rested ? previous_tab_stop(update_btn_) : nullptr;
    if (previous != nullptr)
        previous->setFocus(Qt::BacktabFocusReason);
    update_btn_->setEnabled(false);
}

// Puts the keyboard focus on the chosen tile, with a ring if the focus had
// one where it was; false when no tile is chosen.
bool UpdaterWindow::focus_chosen_tile() {
    const QList<TilePanel*> all = tiles(firmware_frame_);
    const auto chosen = std::find_if(all.begin(), all.end(), [](auto* t) { return t->chosen; });
    if (chosen == all.end())
        return false;
    QWidget* focus = focusWidget();
    if (focus == *chosen)
        return true;
    // The ring stays as it was: a tile the mouse focused has none.
    const auto* focused_tile = dynamic_cast<const TilePanel*>(focus);
    const bool ring = focused_tile == nullptr || focused_tile->ring;
    (*chosen)->setFocus(ring ? Qt::BacktabFocusReason : Qt::MouseFocusReason);
    return true;
}
