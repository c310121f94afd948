/*
 * Carries each of the worker's progress reports, outcome boxes and recovery questions to the
 * window as one job through the link's run. The progress lambdas capture the link by pointer and
 * the text by reference, which relies on run returning only after the job has run.
 */
#include "window_link.h"

Progress WindowLink::progress() {
    return {
        .log = [this](const QString& text) { run([&text](UpdaterWindow& w) { w.log(text); }); },
        // One trip to the UI thread a step: the bar, then the text with it.
        .percent =
            [this](int percent, const QString& text) {
                run([percent, &text](UpdaterWindow& w) {
                    w.set_determinate();
                    w.set_progress(percent);
                    // An empty text moves only the bar, and flush is reached only when a line is
                    // about to follow.
                    if (text.isEmpty())
                        return;
                    w.flush();
                    w.log(text);
                });
            },
        .busy =
            [this](bool on) {
                run([on](UpdaterWindow& w) {
                    // Turning busy off stops the animation but leaves the bar indeterminate until
                    // the next percent report sets it back to determinate.
                    if (!on) {
                        w.stop_busy();
                        return;
                    }
                    w.set_indeterminate();
                    w.start_busy();
                });
            },
    };
}

void WindowLink::show_outcome(const Outcome& outcome) {
    run([&outcome](UpdaterWindow& w) {
        w.show_outcome(outcome.failed ? QMessageBox::Critical : QMessageBox::Information,
                       outcome.title, outcome.text, outcome.details);
    });
}

bool WindowLink::ask_recover(const Outcome& failure) {
    return run([&failure](UpdaterWindow& w) {
        return w.ask_recover(failure.title, failure.text, failure.details);
    });
}

void WindowLink::update_ended() {
    run([](UpdaterWindow& w) { w.end_update(); });
}
