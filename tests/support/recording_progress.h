// A Progress that notes each report, in order, for tests of the work that
// need no window.
#pragma once

#include "common/progress.h"

#include <QList>
#include <QStringList>

struct RecordedProgress {
    QStringList texts;   // each status text, as the status line would show them
    QList<int> percents; // each value the bar was set to
    QList<bool> busy;    // each turn of the busy animation, on or off

    // `this` must outlive the result.
    Progress progress() {
        return {
            .log = [this](const QString& text) { texts << text; },
            .percent =
                [this](int percent, const QString& text) {
                    percents << percent;
                    if (!text.isEmpty())
                        texts << text;
                },
            .busy = [this](bool on) { busy << on; },
        };
    }

    // The animation was turned on and, last, off again.
    [[nodiscard]] bool busy_and_back_at_rest() const {
        return busy.size() >= 2 && busy.first() && !busy.last();
    }
};
