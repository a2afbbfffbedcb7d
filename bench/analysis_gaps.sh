#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Gaps in what is heard while the background measurement runs on every thread it takes,
# with four busy loops beside it: starts a private PulseAudio with a null sink, records its
# monitor while `loudness_bench` plays two streams and measures COUNT files, then counts
# the silent gaps of 2 ms or more in the recording (output_bench gaps).
#   bench/analysis_gaps.sh LOUDNESS_BENCH OUTPUT_BENCH [COUNT] [CPUS]
# CPUS (e.g. 0-3) pins the program and the loops to those processors with taskset, for a
# share of the machine. Run it as root (PulseAudio's system checks).
set -uo pipefail
loudness="$1"; output="$2"; count="${3:-1000}"; cpus="${4:-}"
work=$(mktemp -d)
busy=()
cleanup() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "${rec_pid:-}" ] && kill "$rec_pid" 2>/dev/null
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
pulseaudio --daemonize=no -n --use-pid-file=no --exit-idle-time=-1 \
  --load="module-native-protocol-unix socket=$work/native" \
  --load="module-null-sink sink_name=zarbel rate=44100 norewinds=1" >/dev/null 2>&1 &
server=$!
export PULSE_SERVER="unix:$work/native" SDL_AUDIODRIVER=pulseaudio
for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")
for _ in 1 2 3 4; do "${pin[@]}" sh -c 'while :; do :; done' & busy+=($!); done
parec -d zarbel.monitor --format=s16le --rate=44100 --channels=2 "$work/rec.raw" &
rec_pid=$!
"${pin[@]}" "$loudness" "$work/files" "$count"
kill "$rec_pid"; wait "$rec_pid" 2>/dev/null; rec_pid=""
echo "the recording:"
"$output" gaps "$work/rec.raw"
