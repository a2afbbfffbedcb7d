#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Dropouts of a long play while the machine is busy, for an ordinary user: starts a
# private PulseAudio with a null sink, runs LOOPS busy loops, plays a 440 Hz tone through
# the engine for SECONDS as the user `nobody` (no real-time priority of its own, no
# RealtimeKit: the engine's threads stay as they are), records the sink and counts the
# silent gaps of 2 ms or more.
#   bench/busy_gaps.sh OUTPUT_BENCH [SECONDS] [BUFFER_MS] [LOOPS]
# BUFFER_MS 0 leaves the engine's own. Run it as root (it changes user for the player).
set -uo pipefail
bench=$(realpath "$1"); seconds="${2:-300}"; buffer_ms="${3:-0}"; count="${4:-4}"

work=$(mktemp -d)
chmod 755 "$work"
loops=()
cleanup() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "${parec_pid:-}" ] && kill "$parec_pid" 2>/dev/null
  XDG_RUNTIME_DIR="$work/run" pulseaudio --kill 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/user" && chmod 700 "$XDG_RUNTIME_DIR"
chown nobody:nogroup "$work/user"
pulseaudio -D -n --exit-idle-time=-1 \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$work/native" \
  --load="module-null-sink sink_name=zarbel rate=44100 norewinds=1" >/dev/null 2>&1 ||
  { echo "pulseaudio did not start"; exit 1; }
for _ in $(seq 1 50); do [ -S "$work/native" ] && break; sleep 0.1; done
chmod 777 "$work/native"
export PULSE_SERVER="unix:$work/native"
ffmpeg -nostdin -y -loglevel error -f lavfi -i "sine=f=440:d=$((seconds + 10))" -ac 2 \
  "$work/tone.wav" && chmod 644 "$work/tone.wav" || { echo "ffmpeg could not make the tone"; exit 1; }

for _ in $(seq 1 "$count"); do
  ( while :; do :; done ) &
  loops+=($!)
done
parec -d zarbel.monitor --format=s16le --rate=44100 --channels=2 "$work/rec.raw" &
parec_pid=$!
sleep 0.5
setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env -i HOME="$work/user" XDG_RUNTIME_DIR="$work/user" PULSE_SERVER="$PULSE_SERVER" \
  SDL_AUDIODRIVER=pulseaudio PULSE_SINK=zarbel \
  "$bench" play "$work/tone.wav" "$seconds" "$buffer_ms" &
player=$!
sleep 3
sched=$(for t in /proc/$(pgrep -n -u nobody -f "$bench")/task/*; do
  awk '{print $41}' "$t/stat"; done 2>/dev/null | sort | uniq -c | tr '\n' ' ')
latency=$(pactl list sink-inputs | awk -F': ' '/Buffer Latency/ {print $2; exit}')
wait "$player"
sleep 0.5
kill "$parec_pid"; wait "$parec_pid" 2>/dev/null; parec_pid=""
for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null; done
loops=()
echo "buffer asked: $buffer_ms ms (0: the engine's own); the server reports ${latency:-unknown}"
echo "the player's threads by scheduling policy (count policy; 0 is ordinary): $sched"
echo -n "$seconds s under $count busy loops: "
"$bench" gaps "$work/rec.raw"
