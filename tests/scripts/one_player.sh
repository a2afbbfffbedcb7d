#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One player per user, with a session bus of the test's own: a second launch hands its
# file to the first player and ends at once (status 0, within 2 s, without a display);
# an empty launch ends as quickly; --new-instance starts a separate player that leaves
# the first one's kept playlists alone; the first one's kept playlists hold both files.
# Called with the program's path; calls itself again inside the virtual display.
set -euo pipefail
program="$1"

fail() { echo "ONE PLAYER FAILED: $*"; exit 1; }

windows() { xdotool search --onlyvisible --name '^Zarbel - Zarbel' 2>/dev/null | wc -l || true; }
wait_windows() {  # count
  for _ in $(seq 1 150); do [ "$(windows)" -ge "$1" ] && return 0; sleep 0.1; done
  return 1
}
ms() { echo $(( $(date +%s%N) / 1000000 )); }


if [ "${2:-}" = "--inside-display" ]; then
  kept="$XDG_STATE_HOME/zarbel/playlists"
  for name in a b c; do sox -n -r 44100 -c 2 "$HOME/$name.wav" synth 30 sine 440 gain -12; done
  "$program" "$HOME/a.wav" &
  first=$!
  wait_windows 1 || fail "the first player's window did not appear"
  owned=no
  for _ in $(seq 1 50); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner string:org.zarbel.Zarbel 2>/dev/null |
        grep -q 'boolean true'; then owned=yes; break; fi
    sleep 0.1
  done
  [ "$owned" = yes ] || fail "the first player owns no name on the bus"

  # From another folder, with a relative name and no display: the file still arrives.
  start=$(ms)
  status=0
  (cd "$HOME" && env -u DISPLAY "$program" b.wav) || status=$?
  took=$(( $(ms) - start ))
  [ "$status" -eq 0 ] || fail "the second launch ended with status $status"
  [ "$took" -lt 2000 ] || fail "the second launch took $took ms"
  echo "the second launch handed its file over and ended in $took ms"
  start=$(ms)
  env -u DISPLAY "$program" || fail "an empty second launch failed"
  echo "an empty second launch ended in $(( $(ms) - start )) ms"
  sleep 1
  [ "$(windows)" -eq 1 ] || fail "a second window opened"
  grep -q "^#EXTINF:.*,$HOME/b.wav (L)$" "$kept" || { cat "$kept"; fail "b.wav is not in the first one's playlists"; }
  before=$(cat "$kept")

  "$program" --new-instance "$HOME/c.wav" &
  separate=$!
  wait_windows 2 || fail "--new-instance opened no window of its own"
  sleep 1.5
  kill -TERM "$separate"
  wait "$separate" || fail "the separate player did not end cleanly"
  [ "$(cat "$kept")" = "$before" ] || fail "the separate player changed the kept playlists"

  kill -TERM "$first"
  wait "$first" || fail "the first player did not end cleanly"
  grep -q "^#EXTINF:.*,$HOME/a.wav (L)$" "$kept" && grep -q "^#EXTINF:.*,$HOME/b.wav (L)$" "$kept" ||
    { cat "$kept"; fail "the kept playlists lack a.wav or b.wav"; }
  ! grep -q "c.wav" "$kept" || fail "the separate player's file reached the kept playlists"
  echo "one player: the second launch's file is in the first one's playlists"
  exit 0
fi

home=$(mktemp -d)
bus_pid=""
trap '[ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null; rm -rf "$home"' EXIT
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache" \
  XDG_RUNTIME_DIR="$home/runtime" SDL_AUDIODRIVER=dummy GSETTINGS_BACKEND=memory
read -r address bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -s -d ' ')
[ -n "$address" ] || fail "no session bus could be started"
export DBUS_SESSION_BUS_ADDRESS="$address"
xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$program" --inside-display
