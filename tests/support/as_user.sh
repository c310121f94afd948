#!/bin/sh
# Runs a test program as an ordinary user: as nobody, with a home of its own,
# when started as root, who may open any port whatever its permissions.
set -eu
if [ "$(id -u)" != 0 ]; then
    exec "$@"
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
chown nobody "$home"
status=0
HOME=$home setpriv --reuid=nobody --regid=nogroup --clear-groups "$@" || status=$?
exit "$status"
