#!/bin/sh
# The whole program as a user starts it, under Xvfb (run it inside `xvfb-run -a`):
#   bench/window_bench.sh start PROGRAM [ARGS...]
#     seconds from launch until a window titled by the program is shown (median of 5),
#     and the processor time the program had used by then (median of 5).
#   bench/window_bench.sh cpu SECONDS PROGRAM [ARGS...] [-- KEYS...]
#     starts the program, sends KEYS to its window (xdotool key names, e.g. shift+p),
#     waits 3 s, then prints the CPU the whole process used over SECONDS, in % of a core.
# Needs xdotool. SDL_AUDIODRIVER and HOME are left as the caller sets them.
set -eu
mode=$1; shift

now() { date +%s.%N; }

window_of() {  # pid -> the first visible window of that process with a title
  # Looked for every 10 ms: xdotool's own --sync looks only every half second, which made
  # every start-up figure a multiple of it.
  while :; do
    w=$(xdotool search --onlyvisible --pid "$1" --name '.+' 2>/dev/null | head -n 1)
    if [ -n "$w" ]; then echo "$w"; return 0; fi
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.01
  done
}

case $mode in
  start)
    times=""; cpus=""
    for run in 1 2 3 4 5; do
      t0=$(now)
      "$@" >/dev/null 2>&1 &
      pid=$!
      window_of "$pid" >/dev/null
      t1=$(now)
      # The processor time all its threads had used by then: unlike the wall time, the
      # machine's other load hardly changes it.
      used=$(cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.3f", s / 1e9}')
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      times="$times $(echo "$t1 - $t0" | bc)"
      cpus="$cpus $used"
    done
    median() { tr ' ' '\n' | sed '/^$/d' | sort -n | sed -n 3p; }
    echo "median start-up to a shown window: $(echo "$times" | median) s" \
      "(processor time used by then: $(echo "$cpus" | median) s)"
    ;;
  cpu)
    seconds=$1; shift
    args=""; keys=""; seen=0
    for a in "$@"; do
      if [ "$a" = "--" ]; then seen=1; continue; fi
      if [ $seen = 1 ]; then keys="$keys $a"; else args="$args '$a'"; fi
    done
    eval "set -- $args"
    "$@" >/dev/null 2>&1 &
    pid=$!
    win=$(window_of "$pid")
    sleep 1
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    for k in $keys; do xdotool key "$k"; sleep 0.3; done
    sleep 3
    ticks=$(getconf CLK_TCK)
    cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
    c0=$(cpu); sleep "$seconds"; c1=$(cpu)
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "CPU over ${seconds} s: $(echo "scale=2; 100 * ($c1 - $c0) / $ticks / $seconds" | bc) % of a core; RSS $((rss / 1024)) MiB"
    ;;
  *) echo "usage: $0 start|cpu ..." >&2; exit 2 ;;
esac
