#include "window_progress.h"

Progress window_progress(WorkerLink& link) {
    return {
        .log = [&link](const QString& text) { log(link, text); },
        // One trip to the UI thread a step: the bar, then the text with it.
        .percent =
            [&link](int percent, const QString& text) {
                link.run([percent, &text](Window& w) {
                    set_determinate(w);
                    set_progress(w, percent);
                    if (text.isEmpty())
                        return;
                    flush(w);
                    log(w, text);
                });
            },
        .busy =
            [&link](bool on) {
                link.run([on](Window& w) {
                    if (!on) {
                        stop_busy(w);
                        return;
                    }
                    set_indeterminate(w);
                    start_busy(w);
                });
            },
    };
}
