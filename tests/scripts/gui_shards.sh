#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a GoogleTest binary of window tests in N shards at once, each on a display of
# its own (Xvfb picks a free number and tells it), and fails if any shard fails.
# Usage: gui_shards.sh SHARDS PROGRAM [ARGS...]
set -uo pipefail
shards=$1
shift
work=$(mktemp -d /tmp/zarbel-shards-XXXXXX)
trap 'kill $(cat "$work"/*.xpid 2>/dev/null) 2>/dev/null; rm -rf "$work"' EXIT

run_shard() {
  local index=$1
  shift
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/$index.display" \
    >/dev/null 2>&1 &
  echo $! >"$work/$index.xpid"
  for _ in $(seq 100); do
    [ -s "$work/$index.display" ] && break
    sleep 0.1
  done
  if [ ! -s "$work/$index.display" ]; then
    echo "shard $index: Xvfb did not start" >"$work/$index.log"
    return 1
  fi
  DISPLAY=":$(cat "$work/$index.display")" GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$index \
    "$@" >"$work/$index.log" 2>&1
}

pids=()
for ((i = 0; i < shards; i++)); do
  run_shard "$i" "$@" &
  pids+=($!)
done
status=0
for ((i = 0; i < shards; i++)); do
  if ! wait "${pids[$i]}"; then status=1; fi
done
for ((i = 0; i < shards; i++)); do
  echo "==== shard $((i + 1)) of $shards"
  cat "$work/$i.log"
done
exit $status
