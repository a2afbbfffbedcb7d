#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Silence and overlap at each change of an automatic mix without fades, heard through a
# sound server: starts a private PulseAudio with a null sink, records its monitor while
# `handover_bench play` plays COUNT tones of mixed formats, then measures each change.
#   bench/handover_gaps.sh HANDOVER_BENCH [quiet|load] [COUNT]
# `load` runs four busy loops meanwhile. Run it as root (PulseAudio's system checks).
set -uo pipefail
bench="$1"; mode="${2:-quiet}"; count="${3:-21}"

work=$(mktemp -d)
busy=()
cleanup() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "${rec_pid:-}" ] && kill "$rec_pid" 2>/dev/null
  pulseaudio --kill 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/tracks" && chmod 700 "$XDG_RUNTIME_DIR"
pulseaudio -D -n --exit-idle-time=-1 --load=module-native-protocol-unix \
  --load="module-null-sink sink_name=zarbel rate=44100 norewinds=1" >/dev/null 2>&1 ||
  { echo "pulseaudio did not start"; exit 1; }
for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done

"$bench" make "$work/tracks" "$count" || exit 1
export SDL_AUDIODRIVER=pulseaudio PULSE_SINK=zarbel
if [ "$mode" = load ]; then
  for _ in 1 2 3 4; do (while :; do :; done) & busy+=($!); done
fi
parec -d zarbel.monitor --format=s16le --rate=44100 --channels=2 "$work/rec.raw" &
rec_pid=$!
sleep 0.5
"$bench" play "$work/tracks" "$count" >"$work/starts.txt"
sleep 0.5
kill "$rec_pid"; wait "$rec_pid" 2>/dev/null; rec_pid=""
for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
busy=()
cat "$work/starts.txt"
"$bench" gaps "$work/rec.raw" "$count"
