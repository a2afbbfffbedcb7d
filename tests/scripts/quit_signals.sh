#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program asked to end by the system (SIGTERM, SIGHUP) while a track plays: it
# ends cleanly, asking nothing, with the playing track's history line, the session and
# the kept playlists written; also while a dialog is open. Called with the program's
# path; calls itself again inside the virtual display.
set -euo pipefail
program="$1"

fail() { echo "QUIT SIGNALS FAILED: $*"; exit 1; }

# One start: plays the track, perhaps opens a dialog, gets the signal; true when the
# program ended by itself with status 0.
run() {
  local signal="$1" dialog="$2" track="$3" win="" pid status
  if [ -n "$track" ]; then "$program" "$track" & else "$program" & fi
  pid=$!
  for _ in $(seq 1 150); do
    win=$(xdotool search --onlyvisible --name '^Zarbel - Zarbel' 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { kill -9 "$pid"; fail "main window did not appear"; }
  sleep 3  # the track plays meanwhile
  if [ "$dialog" = yes ]; then
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
    xdotool key --clearmodifiers ctrl+l
    local shown=no
    for _ in $(seq 1 150); do
      if [ "$(xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l)" -gt 1 ]; then
        shown=yes
        break
      fi
      sleep 0.1
    done
    [ "$shown" = yes ] || { kill -9 "$pid"; fail "the dialog did not open"; }
    sleep 0.5
  fi
  kill -"$signal" "$pid"
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; fail "SIG$signal did not end the program"; fi
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "SIG$signal (dialog: $dialog) ended the program with status $status"
}

if [ "${2:-}" = "--inside-display" ]; then
  track="$HOME/tone.wav"
  sox -n -r 44100 -c 2 "$track" synth 60 sine 440 gain -12
  # Nothing playing, nothing moving: the close must still come about by itself.
  rm -rf "$XDG_CONFIG_HOME" "$HOME/.zarbel"
  run TERM no ""
  grep -rqs '^release=100' "$HOME/.zarbel" "$XDG_CONFIG_HOME" ||
    fail "SIGTERM with nothing playing: no session was stored"
  echo "SIGTERM with nothing playing: session written"
  for c in "TERM no" "HUP no" "TERM yes"; do
    set -- $c
    rm -rf "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CONFIG_HOME" "$HOME/.zarbel"
    run "$1" "$2" "$track"
    lines=$(cat "$XDG_DATA_HOME"/zarbel/history/*.csv 2>/dev/null | grep -c 'tone.wav' || true)
    [ "$lines" -eq 1 ] || fail "SIG$1 (dialog: $2): $lines history lines for the playing track"
    grep -rqs '^release=100' "$HOME/.zarbel" "$XDG_CONFIG_HOME" ||
      fail "SIG$1 (dialog: $2): no session was stored"
    grep -qs "^#EXTINF:.*,$track (L)\$" "$XDG_STATE_HOME/zarbel/playlists" ||
      fail "SIG$1 (dialog: $2): the playlists were not kept"
    echo "SIG$1 (dialog: $2): history line, session and playlists written"
  done
  exit 0
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache" \
  XDG_RUNTIME_DIR="$home/runtime" SDL_AUDIODRIVER=dummy GSETTINGS_BACKEND=memory
xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$program" --inside-display
