#!/usr/bin/env bash
# Starts the program with two tracks on a session bus and an accessibility bus of its own
# (dbus-run-session starts the bus, the bus starts the accessibility bus when the toolkit
# asks for it, and both end with the run) and walks its accessibility tree.
# Usage: check_names.sh PROGRAM TRACK TRACK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
export XDG_STATE_HOME=$home/.local/state XDG_CACHE_HOME=$home/.cache
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
unset NO_AT_BRIDGE GTK_MODULES
# Debian's interpreter, which has the accessibility bindings.
dbus-run-session -- /usr/bin/python3 "$here/walk_names.py" "$@" 2>&1 |
  grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' \
    -e 'SpiRegistry daemon' -e 'no trigger event for menu popup' -e '^$'
