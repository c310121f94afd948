// The end of the process, once the event loop has ended and the program (its
// window, a running update) is gone: what is left is Qt's own teardown,
// which does not always come back.
#pragma once

// Ends the process at once with `status`, the standard streams flushed,
// where Qt's teardown would not come back; otherwise returns, for main() to
// return `status` as usual. Call it while the application object lives:
// - a proxy query given up at its limit holds the teardown in Qt's wait for
//   the query's thread;
// - on Wayland, Qt 6.4's display waits in its destructor for its event
//   thread, which can wait for ever in wl_display_read_events for a read
//   that the GUI thread no longer makes (seen after a close under load).
void end_where_teardown_hangs(int status);
