#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole program as a user starts it, under Xvfb (run it inside `xvfb-run -a`):
#   bench/window_bench.sh start PROGRAM [ARGS...]
#     seconds from launch until a window titled by the program is shown and answers events
#     (build/bench/window_answers: the desktop's ping), and the processor time the program
#     had used by then; medians of 5 launches, each from a fresh home folder; and the
#     longest round trip of the pings sent every 20 ms for 5 s after the window appeared,
#     the longest of all launches.
#   bench/window_bench.sh versus ROUNDS PROGRAM_A PROGRAM_B [ARGS...]
#     the same for two programs in one run, launched in turn ROUNDS times with the same
#     ARGS (A then B, then B then A, ...), each from a fresh copy of a home folder that its
#     own first launch (without ARGS, not counted) filled; medians for each.
#   bench/window_bench.sh cpu SECONDS PROGRAM [ARGS...] [-- KEYS...]
#     starts the program, sends KEYS to its window (xdotool key names, e.g. shift+p),
#     waits 3 s, then prints the CPU the whole process used over SECONDS, in % of a core.
# Needs xdotool and `ninja -C build window_answers`. SDL_AUDIODRIVER and the sound server
# are left as the caller sets them; HOME too in cpu mode.
set -eu
mode=$1; shift
answers=$(dirname "$0")/../build/bench/window_answers

window_of() {  # pid -> the first visible window of that process with a title
  # Looked for every 10 ms: xdotool's own --sync looks only every half second.
  while :; do
    w=$(xdotool search --onlyvisible --pid "$1" --name '.+' 2>/dev/null | head -n 1)
    if [ -n "$w" ]; then echo "$w"; return 0; fi
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.01
  done
}

median() { tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

homes=$(mktemp -d /tmp/window-bench-XXXXXX)
trap 'rm -rf "$homes"' EXIT

# launch TEMPLATE PROGRAM [ARGS...]: one launch from a fresh copy of the home folder
# TEMPLATE; prints "answered mapped cpu".
launch() {
  home=$(mktemp -d "$homes/run-XXXXXX")
  cp -a "$1/." "$home/"
  shift
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
    XDG_DATA_HOME=$home/.local/share "$answers" "$@"
  rm -rf "$home"
}

# report NAME FIGURES: FIGURES holds one "answered mapped cpu longest pings" line per launch.
report() {
  printf '%s: answers %s s (shown %s s), processor time by then %s s, longest ping %s ms; launches:%s\n' \
    "$1" "$(echo "$2" | awk '{print $1}' | median)" "$(echo "$2" | awk '{print $2}' | median)" \
    "$(echo "$2" | awk '{print $3}' | median)" \
    "$(echo "$2" | awk '$4 != "-" && $4 > m {m = $4} END {print m + 0}')" \
    "$(echo "$2" | awk '{printf " %s", $1}')"
}

case $mode in
  start)
    mkdir "$homes/empty"
    figures=""
    for run in 1 2 3 4 5; do
      figures="$figures
$(launch "$homes/empty" "$@")"
    done
    report "$1" "$figures"
    ;;
  versus)
    rounds=$1; a=$2; b=$3; shift 3
    for p in a b; do
      mkdir "$homes/$p"
      eval "program=\$$p"
      HOME=$homes/$p XDG_CONFIG_HOME=$homes/$p/.config XDG_CACHE_HOME=$homes/$p/.cache \
        XDG_DATA_HOME=$homes/$p/.local/share "$answers" "$program" >/dev/null
    done
    fa=""; fb=""
    round=1
    while [ "$round" -le "$rounds" ]; do
      if [ $((round % 2)) = 1 ]; then order="a b"; else order="b a"; fi
      for p in $order; do
        eval "program=\$$p"
        line=$(launch "$homes/$p" "$program" "$@")
        if [ "$p" = a ]; then fa="$fa
$line"; else fb="$fb
$line"; fi
      done
      round=$((round + 1))
    done
    report "$a" "$fa"
    report "$b" "$fb"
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
  *) echo "usage: $0 start|versus|cpu ..." >&2; exit 2 ;;
esac
