#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the program with two tracks on a display, a session bus and an accessibility bus
# of its own (Xvfb picks a free display number and tells it; dbus-run-session starts the
# bus, the bus starts the accessibility bus when the toolkit asks for it, and both end
# with the run) and walks its accessibility tree.
# Usage: check_names.sh PROGRAM TRACK TRACK
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d /tmp/zarbel-names-XXXXXX)
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$home"' EXIT

# With many displays starting at once, the number Xvfb tells may not answer, or stop
# answering: such a display is dropped for a new one.
start_display() {
  rm -f "$home/display"
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$home/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$home/display" ] && break
    sleep 0.1
  done
  [ -s "$home/display" ] && xdpyinfo -display ":$(cat "$home/display")" >/dev/null 2>&1
}
stop_display() {
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}

export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
export XDG_STATE_HOME=$home/.local/state XDG_CACHE_HOME=$home/.cache
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
unset NO_AT_BRIDGE GTK_MODULES
status=1
for _ in 1 2 3 4 5; do
  if ! start_display; then
    stop_display
    continue
  fi
  # Debian's interpreter, which has the accessibility bindings.
  DISPLAY=":$(cat "$home/display")" dbus-run-session -- /usr/bin/python3 "$here/walk_names.py" \
    "$@" >"$home/walk.log" 2>&1
  status=$?
  stop_display
  [ $status -eq 3 ] || break
done
grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' \
  -e 'SpiRegistry daemon' -e 'no trigger event for menu popup' -e '^$' "$home/walk.log" 2>/dev/null
[ $status -eq 0 ]
