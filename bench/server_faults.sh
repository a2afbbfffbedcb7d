#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The output through a sound server that stalls, restarts or stays away.
#   bench/server_faults.sh OUTPUT_BENCH [stall|restart|away] [RUNS]
# Starts a private PulseAudio with a null sink and drives `output_bench steps` on a
# 30 s tone:
#   stall    play, stop, stop the server (SIGSTOP) at once, play again, 2.5 s later let
#            the server go on (SIGCONT): is the track heard?
#   restart  play, kill the server, start it again 1 s later: is the track heard again,
#            from where it stood?
#   away     play, kill the server, leave it away 6 s: is the loss reported (once),
#            and is the track heard once the server is back?
# Prints one line per run and a summary. Run it as root (PulseAudio's system checks).
set -uo pipefail
bench="$1"; scenario="${2:-stall}"; runs="${3:-10}"

work=$(mktemp -d)
cleanup() {
  [ -n "${player_pid:-}" ] && kill "$player_pid" 2>/dev/null
  kill -CONT "$(server_pid)" 2>/dev/null
  pulseaudio --kill 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
server_pid() { cat "$XDG_RUNTIME_DIR/pulse/pid" 2>/dev/null; }
# The sink is there before the first client can connect, as on a desktop: SDL 2.26's
# PulseAudio driver crashed when it connected to a server that had no sink yet.
start_server() {
  pulseaudio -D -n --exit-idle-time=-1 --load=module-native-protocol-unix \
    --load="module-null-sink sink_name=zarbel rate=44100 norewinds=1" >/dev/null 2>&1 ||
    { echo "pulseaudio did not start"; exit 1; }
  for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
}
kill_server() {
  local pid; pid=$(server_pid)
  kill -9 "$pid" 2>/dev/null
  while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
  rm -f "$XDG_RUNTIME_DIR/pulse/pid"
}
# Seconds of sound the sink plays over the next second.
heard() {
  timeout 1 parec -d zarbel.monitor --format=s16le --rate=44100 --channels=2 "$work/rec.raw"
  "$bench" gaps "$work/rec.raw" | awk '{print $1}'
}
streams() { pactl list short sink-inputs 2>/dev/null | wc -l; }

export SDL_AUDIODRIVER=pulseaudio PULSE_SINK=zarbel
ffmpeg -nostdin -y -loglevel error -f lavfi -i "sine=f=440:d=30" -ac 2 "$work/tone.wav" ||
  { echo "ffmpeg could not make the tone"; exit 1; }
start_server

# One step to the player; its answer (without the closing "ok").
step() {
  echo "$1" >&"${player[1]}"
  local line answer=""
  while read -r line <&"${player[0]}"; do
    [ "$line" = ok ] && break
    answer="$line"
  done
  echo "$answer"
}

good=0
for run in $(seq 1 "$runs"); do
  coproc player { "$bench" steps "$work/tone.wav"; }
  player_pid=$player_PID
  verdict=""
  case "$scenario" in
    stall)
      step play >/dev/null; sleep 1; step stop >/dev/null
      kill -STOP "$(server_pid)"
      step play >/dev/null; sleep 2.5
      kill -CONT "$(server_pid)"; sleep 1.5
      pos=$(step pos); s=$(heard)
      verdict="position $pos, streams $(streams), sound ${s}s in 1 s"
      [ "${pos%% *}" -gt 500 ] && [ "${s%.*}" != "" ] && awk "BEGIN{exit !($s > 0.5)}" && good=$((good + 1))
      ;;
    restart)
      step play >/dev/null; sleep 1.5
      before=$(step pos); kill_server; sleep 1
      during=$(step pos); start_server; sleep 2
      after=$(step pos); s=$(heard)
      verdict="at kill ${before%% *} ms, 1 s later ${during%% *} ms, 2 s after restart ${after%% *} ms, streams $(streams), sound ${s}s in 1 s"
      awk "BEGIN{exit !($s > 0.5)}" && good=$((good + 1))
      ;;
    away)
      step play >/dev/null; sleep 1; kill_server; sleep 6
      lost=$(step lost); again=$(step lost); start_server; sleep 2
      s=$(heard)
      verdict="reported $lost then $again, sound ${s}s in 1 s after the server came back"
      [ "$lost" = 1 ] && [ "$again" = 0 ] && awk "BEGIN{exit !($s > 0.5)}" && good=$((good + 1))
      ;;
  esac
  step quit >/dev/null
  wait "$player_pid" 2>/dev/null; player_pid=""
  echo "run $run: $verdict"
done
echo "$scenario: $good of $runs runs heard as they should"
