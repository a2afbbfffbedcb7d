#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The output path on a real sound server while the machine is busy.
#   bench/load_bench.sh OUTPUT_BENCH [SECONDS] [BUFFER_MS] [LOOPS_PER_CORE]
# Starts a private PulseAudio with a null sink, plays a 440 Hz tone through the engine
# while LOOPS_PER_CORE busy loops per core run, records the sink with parec and counts
# the silent gaps. It prints the buffer latency the server reports for the engine's
# stream, the gaps, and the wake-ups per second of an engine that plays nothing.
# Run it as root (PulseAudio's system checks) on an otherwise quiet machine.
set -uo pipefail
bench="$1"; seconds="${2:-60}"; buffer_ms="${3:-200}"; per_core="${4:-2}"

work=$(mktemp -d)
loops=()
cleanup() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "${parec_pid:-}" ] && kill "$parec_pid" 2>/dev/null
  [ -n "${player_pid:-}" ] && kill "$player_pid" 2>/dev/null
  XDG_RUNTIME_DIR="$work/run" pulseaudio --kill 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
pulseaudio -D -n --exit-idle-time=-1 --load=module-native-protocol-unix >/dev/null 2>&1 ||
  { echo "pulseaudio did not start"; exit 1; }
for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl load-module module-null-sink sink_name=zarbel rate=44100 norewinds=1 >/dev/null ||
  { echo "the null sink did not load"; exit 1; }
pactl set-default-sink zarbel
export SDL_AUDIODRIVER=pulseaudio PULSE_SINK=zarbel

ffmpeg -nostdin -y -loglevel error -f lavfi -i "sine=f=440:d=$((seconds + 10))" -ac 2 \
  "$work/tone.wav" || { echo "ffmpeg could not make the tone"; exit 1; }

# Nothing playing: the engine's threads should sleep.
"$bench" idle 9 >"$work/idle.pid" &
player_pid=$!
sleep 3
switches() {
  local sum=0 n
  for f in /proc/"$1"/task/*/status; do
    n=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$f" 2>/dev/null) && sum=$((sum + ${n:-0}))
  done
  echo "$sum"
}
pid=$(cat "$work/idle.pid")
before=$(switches "$pid"); sleep 5; after=$(switches "$pid")
echo "idle: $(( (after - before) / 5 )) wake-ups per second over 5 s (threads: $(ls /proc/"$pid"/task | wc -l))"
wait "$player_pid"; player_pid=""

for _ in $(seq 1 $(( $(nproc) * per_core ))); do
  ( while :; do :; done ) &
  loops+=($!)
done
parec -d zarbel.monitor --format=s16le --rate=44100 --channels=2 "$work/rec.raw" &
parec_pid=$!
sleep 0.5
"$bench" play "$work/tone.wav" "$seconds" "$buffer_ms" &
player_pid=$!
sleep 5
latency=$(pactl list sink-inputs | awk -F': ' '/Buffer Latency/ {print $2; exit}')
wait "$player_pid"; player_pid=""
sleep 0.5
kill "$parec_pid"; wait "$parec_pid" 2>/dev/null; parec_pid=""
for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null; done
loops=()
echo "buffer ${buffer_ms} ms asked, server reports buffer latency ${latency:-unknown}"
echo -n "under $(( $(nproc) * per_core )) busy loops: "
"$bench" gaps "$work/rec.raw"
