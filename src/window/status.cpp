#include "status.h"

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

} // namespace

void flush(Window& w) {
    // Layout requests and the first expose arrive as events; user input waits
    // for the event loop so that nothing the user does runs in between.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (w.root->isVisible())
        w.root->repaint();
}

void log(Window& w, const QString& msg) {
    w.status_line->setText(msg);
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
    w.update_btn->setEnabled(false);
}

void log(WorkerLink& link, const QString& msg) {
    link.run([&msg](Window& w) { log(w, msg); });
}

void set_indeterminate(WorkerLink& link) {
    link.run([](Window& w) { set_indeterminate(w); });
}

void start_busy(WorkerLink& link) {
    link.run([](Window& w) { start_busy(w); });
}

void stop_busy(WorkerLink& link) {
    link.run([](Window& w) { stop_busy(w); });
}

void disable_update_btn(WorkerLink& link) {
    link.run([](Window& w) { disable_update_btn(w); });
}
