#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program under a virtual display, checks that its main window
# appears, closes it with Ctrl+Q and checks that it ended cleanly and stored a session.
# Then does it all again with every process the program starts traced: it is to start
# none (a library forking a bus daemon from one of its threads, say).
# Called with the program's path; calls itself again inside the virtual display.
set -euo pipefail
program="$1"

if [ "${2:-}" = "--inside-display" ]; then
  if [ "${3:-}" = "--traced" ]; then
    # The leak checker of a sanitizer build cannot work under a tracer; the untraced run
    # has checked for leaks.
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
      strace -f -qq -e trace=execve -o "$HOME/exec.log" "$program" &
  else
    "$program" &
  fi
  pid=$!
  win=""
  for _ in $(seq 1 150); do
    win=$(xdotool search --onlyvisible --name '^Zarbel - Zarbel' 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  if [ -z "$win" ]; then echo "main window did not appear"; kill "$pid"; exit 1; fi
  xdotool getwindowgeometry "$win"
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.5
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+q
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "program did not close on Ctrl+Q"; kill "$pid"; exit 1; fi
  wait "$pid"
  exit $?
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# No session bus, as on a machine without a desktop session.
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime" SDL_AUDIODRIVER=dummy
xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$program" --inside-display
test -f "$home/.config/zarbel/zarbel.conf" || { echo "no session was stored"; exit 1; }
grep -q '^release=100' "$home/.config/zarbel/zarbel.conf" || { echo "session lacks release=100"; cat "$home/.config/zarbel/zarbel.conf"; exit 1; }
xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$program" --inside-display --traced
started=$(grep -c 'execve(' "$home/exec.log" || true)
if [ "$started" -ne 1 ]; then
  echo "the program started other programs:"
  grep 'execve(' "$home/exec.log" | tail -n +2
  exit 1
fi
echo "started, closed and stored the session"
