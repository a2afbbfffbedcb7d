#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Wake-ups of the whole program while it plays and while everything is paused, through a
# private PulseAudio with a null sink (run it inside `xvfb-run -a`, as root):
#   bench/pause_wakeups.sh PROGRAM [SECONDS]
# Starts PROGRAM with a 2-minute tone, presses P (play), counts voluntary context switches
# of every thread of the process from /proc over SECONDS, presses Ctrl+P (pause), waits 3 s
# and counts again; prints wake-ups per second per thread and in all, and the streams the
# server has in each state.
set -uo pipefail
program="$1"; seconds="${2:-10}"
work=$(mktemp -d)
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config" \
  XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
pulseaudio --daemonize=no -n --use-pid-file=no --exit-idle-time=-1 \
  --load="module-native-protocol-unix socket=$work/native" \
  --load="module-null-sink sink_name=zarbel rate=44100" >/dev/null 2>&1 &
server=$!
export PULSE_SERVER="unix:$work/native" SDL_AUDIODRIVER=pulseaudio
for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
ffmpeg -nostdin -y -loglevel error -f lavfi -i "sine=f=440:d=120" -ac 2 "$work/tone.wav" ||
  { echo "ffmpeg could not make the tone"; exit 1; }
"$program" "$work/tone.wav" >/dev/null 2>&1 &
pid=$!
win=""
for _ in $(seq 1 100); do
  win=$(xdotool search --onlyvisible --pid "$pid" --name '.+' 2>/dev/null | head -n 1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no window"; exit 1; }
key() { xdotool windowfocus --sync "$win" >/dev/null 2>&1; xdotool key --clearmodifiers "$@"; }
# "TID NAME SWITCHES" for every thread, the main thread named "gui".
snapshot() {
  for task in /proc/"$pid"/task/*; do
    tid=${task##*/}
    name=$(tr ' ' _ <"$task/comm")
    [ "$tid" = "$pid" ] && name=gui
    echo "$tid $name $(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status")"
  done | sort
}
measure() {
  snapshot >"$work/before"; sleep "$seconds"; snapshot >"$work/after"
  echo "$1 (streams on the server: $(pactl list short sink-inputs | wc -l)), wake-ups/s:"
  join "$work/before" "$work/after" | awk -v s="$seconds" '
    { d = ($5 - $3) / s; total += d; if (d > 0) printf "  %-8s %-16s %6.1f\n", $1, $2, d }
    END { printf "  all threads %.1f\n", total }'
}
sleep 2; key p; sleep 3
measure playing
key ctrl+p; sleep 3
measure paused
