#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (clang, AddressSanitizer, UBSan) and runs each one in
# turn for the given number of seconds (default 300) on one core, growing its corpus
# under fuzz-corpus/<name> from the seeds in fuzz/seeds/<name>. Names given after the
# seconds pick targets: m3u pls xspf kept csv cache mp3 session midi cue. A finding stops
# that target's run and is saved as crash-* (or leak-*, timeout-*) in the working folder;
# the script then fails once every target has run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(m3u pls xspf kept csv cache mp3 session midi cue)

declare -A binary=([m3u]=m3u_fuzz [pls]=pls_fuzz [xspf]=xspf_fuzz [kept]=kept_playlists_fuzz
  [csv]=history_csv_fuzz [cache]=loudness_cache_fuzz [mp3]=mp3_frames_fuzz
  [session]=session_fuzz [midi]=midi_tempo_map_fuzz [cue]=cd_image_text_fuzz)
for t in "${targets[@]}"; do
  [ -n "${binary[$t]:-}" ] || { echo "fuzz: no target named $t" >&2; exit 2; }
done
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZARBEL_FUZZ=ON -DZARBEL_TESTS=OFF > /dev/null
failed=()
for t in "${targets[@]}"; do
  if ! ninja -C build-fuzz "${binary[$t]}" > "build-fuzz/$t.build.log" 2>&1; then
    cat "build-fuzz/$t.build.log"
    echo "fuzz: target $t does not build" >&2
    exit 1
  fi
  mkdir -p "fuzz-corpus/$t"
  echo "== $t: ${seconds}s"
  # ZARBEL_FUZZ_SEED fixes the order of the mutations (the test command's short run uses
  # one, so that the same tree is fuzzed the same way every time); unset, each run differs.
  if ! "build-fuzz/fuzz/${binary[$t]}" -max_total_time="$seconds" -print_final_stats=1 \
    ${ZARBEL_FUZZ_SEED:+-seed="$ZARBEL_FUZZ_SEED"} \
    -timeout=10 -rss_limit_mb=4096 "fuzz-corpus/$t" "fuzz/seeds/$t" > "build-fuzz/$t.log" 2>&1; then
    failed+=("$t")
  fi
  grep -E "^#[0-9]+ +DONE|^stat::number_of_executed_units|ERROR|SUMMARY|Done " "build-fuzz/$t.log" || true
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]} (logs in build-fuzz/<name>.log)"
  exit 1
fi
