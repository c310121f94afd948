#!/bin/sh
# desktop_session.sh COMMAND [ARG...]
#
# Runs COMMAND as on a Linux desktop: on a virtual X screen, with a D-Bus
# session bus of its own on which the accessibility bus has been started,
# as a desktop session starts it for screen readers, all in a runtime
# directory of its own. Exits with COMMAND's status, or with 77 (which the
# tests count as skipped) when one of these cannot be had here.
set -u
skip() {
    echo "SKIP: $*"
    exit 77
}

if [ "${1-}" != --inside ]; then
    for tool in dbus-run-session xvfb-run Xvfb xauth gdbus; do
        command -v "$tool" >/dev/null 2>&1 || skip "no $tool here"
    done
    runtime=$(mktemp -d) || exit 1
    trap 'rm -rf "$runtime"' EXIT
    XDG_RUNTIME_DIR=$runtime dbus-run-session -- \
        xvfb-run -a -s "-screen 0 1366x768x24 -nolisten tcp -noreset" "$0" --inside "$@"
    exit $?
fi
shift
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress >/dev/null || skip "no accessibility bus"
exec "$@"
