#!/bin/sh
# Runs a test program with UPDATER_SMALL_DISK naming the root of a fresh
# 60 KiB tmpfs, mounted in a mount namespace of the program's own (in a user
# namespace too, so that no root is needed), so that its writes meet a full
# disk for real; 60 KiB is no multiple of Qt's 16 KiB write buffer, so that
# a write is cut short, as on a real disk. Exits 77 (skipped) where no such
# namespace can be had.
set -eu
if unshare --user --map-root-user --mount true 2>/dev/null; then
    namespaces="--user --map-root-user --mount"
elif [ "$(id -u)" = 0 ] && unshare --mount true 2>/dev/null; then
    namespaces="--mount"
else
    echo "small_disk.sh: no mount namespace to be had here (unshare refused): skipped"
    exit 77
fi
disk=$(mktemp -d)
trap 'rmdir "$disk"' EXIT
status=0
# shellcheck disable=SC2086 # the options are words
unshare $namespaces sh -c 'mount -t tmpfs -o size=60k tmpfs "$0" && UPDATER_SMALL_DISK="$0" exec "$@"' \
    "$disk" "$@" || status=$?
exit "$status"
