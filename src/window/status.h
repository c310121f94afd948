// What the rest of the program tells the user through: the status line, the
// progress bar and the update button.
//
// The Window& forms run on the UI thread. The WorkerLink& forms are for the
// update worker (the operations it uses alone; link.run() groups several):
// each carries out the same operation on the UI thread through the bridge
// and returns once it has run, so texts appear in the order of
// the steps; they throw WindowClosed once the window is gone.
#pragma once

#include "bridge.h"
#include "window.h"

#include <QString>

// Replaces the status text and puts it on screen before returning; assistive
// tools are told of the new text.
void log(Window& w, const QString& msg);

void set_determinate(Window& w);
void set_progress(Window& w, int percent);
// At rest until start_busy(): the indicator stands still at the start of the
// trough. stop_busy() brings it to rest there again.
void set_indeterminate(Window& w);
void start_busy(Window& w);
void stop_busy(Window& w);
// Draws pending layout and painting now.
void flush(Window& w);

void enable_update_btn(Window& w);
// A button that had the keyboard focus hands it back to the element before it.
void disable_update_btn(Window& w);

// The end of an update, all at once so that no press can fall between: the
// button enabled, the running flag cleared, and the keyboard back on the
// button, with the window active again also where no window manager gives
// it back when the outcome box has gone.
void end_update(Window& w);

struct WorkerLink {
    UiBridge& bridge;
    Window& window;

    // Runs `job(window)` on the UI thread and returns its result.
    template <typename F> auto run(F&& job) {
        return bridge.call([this, &job] { return job(window); });
    }
};

void log(WorkerLink& link, const QString& msg);
void disable_update_btn(WorkerLink& link);
// The name of the build chosen now (Window::firmware_var).
QString chosen_firmware(WorkerLink& link);
