// The work's progress shown in the window: each report is carried out on
// the UI thread through the bridge, in order, and returns once it is on
// screen; once the window is gone each throws WindowClosed.
#pragma once

#include "common/progress.h"
#include "window/status.h"

// `link` must outlive the result.
Progress window_progress(WorkerLink& link);
