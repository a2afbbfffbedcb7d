#!/usr/bin/env bash
# Starts the real program under a virtual display, checks that its main window
# appears, closes it with Ctrl+Q and checks that it ended cleanly and stored a session.
set -euo pipefail
program="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" SDL_AUDIODRIVER=dummy

run() {
  "$program" &
  pid=$!
  for _ in $(seq 1 100); do
    win=$(xdotool search --name '^Zarbel - Zarbel' 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  if [ -z "$win" ]; then echo "main window did not appear"; kill "$pid"; exit 1; fi
  geometry=$(xdotool getwindowgeometry "$win")
  echo "$geometry"
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  xdotool key --window "$win" ctrl+q
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "program did not close on Ctrl+Q"; kill "$pid"; exit 1; fi
  wait "$pid"
}
export -f run
export program
xvfb-run -a -s "-screen 0 1600x1200x24" bash -c run
test -f "$home/.zarbel" || { echo "no session was stored"; exit 1; }
grep -q '^release=100' "$home/.zarbel" || { echo "session lacks release=100"; cat "$home/.zarbel"; exit 1; }
echo "started, closed and stored the session"
