#!/bin/sh
# gnome_session.sh COMMAND [ARG...]
#
# Runs COMMAND as in a GNOME session, as far as libproxy can tell: with
# DESKTOP_SESSION=gnome, a D-Bus session bus of its own with dconf behind
# GSettings, and a runtime and a settings folder of its own, so that the
# machine's own settings stay out and the test's go nowhere else. Exits with
# COMMAND's status, or with 77 (which the tests count as skipped) when one of
# these cannot be had here.
set -u
skip() {
    echo "SKIP: $*"
    exit 77
}

if [ "${1-}" != --inside ]; then
    for tool in dbus-run-session gsettings; do
        command -v "$tool" >/dev/null 2>&1 || skip "no $tool here"
    done
    ls /usr/lib/*/libproxy/*/modules/config_gnome3.so >/dev/null 2>&1 ||
        skip "no libproxy plugin for GNOME (libproxy1-plugin-gsettings)"
    home=$(mktemp -d) || exit 1
    trap 'rm -rf "$home"' EXIT
    mkdir -m 700 "$home/runtime"
    # Set before the bus starts: the dconf service it starts writes there.
    XDG_RUNTIME_DIR=$home/runtime XDG_CONFIG_HOME=$home/config GSETTINGS_BACKEND=dconf \
        DESKTOP_SESSION=gnome XDG_CURRENT_DESKTOP=GNOME dbus-run-session -- "$0" --inside "$@"
    exit $?
fi
shift
gsettings set org.gnome.system.proxy mode none || skip "GNOME's proxy settings cannot be set"
exec "$@"
