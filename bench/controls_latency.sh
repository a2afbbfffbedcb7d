#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How soon each control is heard, through a sound server: starts a private PulseAudio
# with a null sink, records its monitor with a recorder that stamps its reads, works the
# controls ten times each and prints the median and the largest delay from each control
# to its change in the recording, for each buffer asked for (one run: side by side).
#   bench/controls_latency.sh CONTROLS_BENCH [BUFFER_MS...]
# Run it as root (PulseAudio's system checks).
set -uo pipefail
bench="$1"; shift
buffers=("$@"); [ ${#buffers[@]} -eq 0 ] && buffers=(0)

work=$(mktemp -d)
cleanup() {
  [ -n "${rec_pid:-}" ] && kill "$rec_pid" 2>/dev/null
  pulseaudio --kill 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
pulseaudio -D -n --exit-idle-time=-1 --load=module-native-protocol-unix \
  --load="module-null-sink sink_name=zarbel rate=44100 norewinds=1" >/dev/null 2>&1 ||
  { echo "pulseaudio did not start"; exit 1; }
for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
ffmpeg -nostdin -y -loglevel error -f lavfi -i "sine=f=440:d=120" -ac 2 "$work/tone.wav" ||
  { echo "ffmpeg could not make the tone"; exit 1; }
export SDL_AUDIODRIVER=pulseaudio PULSE_SINK=zarbel

for buffer in "${buffers[@]}"; do
  parec -d zarbel.monitor --latency-msec=1 --format=s16le --rate=44100 --channels=2 |
    "$bench" record >"$work/heard.txt" &
  rec_pid=$!
  sleep 0.5
  "$bench" keys "$work/tone.wav" "$buffer" >"$work/keys.txt"
  sleep 1.5
  pkill -P $$ parec 2>/dev/null
  wait "$rec_pid" 2>/dev/null; rec_pid=""
  echo "buffer asked: $([ "$buffer" = 0 ] && echo "the engine's own" || echo "$buffer ms")"
  python3 - "$work/keys.txt" "$work/heard.txt" <<'PY'
import statistics, sys
keys = [l.split() for l in open(sys.argv[1]) if l.strip()]
heard = [l.split() for l in open(sys.argv[2]) if l.strip()]
delays = {}
for edge, kind, ns in keys:
    ns = int(ns)
    after = [int(h) for e, h in heard if e == edge and int(h) >= ns - 5_000_000]
    if not after: continue
    d = (min(after) - ns) / 1e6
    if d < 300: delays.setdefault(kind, []).append(d)
for kind in ["play", "stop", "pause", "resume", "volume", "master"]:
    d = delays.get(kind, [])
    if d:
        print(f"  {kind:7s} median {statistics.median(d):6.1f} ms  max {max(d):6.1f} ms  ({len(d)} changes)")
    else:
        print(f"  {kind:7s} not heard")
PY
done
