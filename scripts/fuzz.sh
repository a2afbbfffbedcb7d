#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UBSan) and runs each one in
# turn for the given number of seconds (default 300) on one core, growing its corpus
# under fuzz-corpus/<name> from the seeds in fuzz/seeds/<name>. Names given after the
# seconds pick targets: m3u pls midi cue. A finding stops the run and is saved as
# crash-* (or leak-*, timeout-*) in the working folder.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(m3u pls midi cue)

declare -A binary=([m3u]=m3u_fuzz [pls]=pls_fuzz [midi]=midi_tempo_map_fuzz [cue]=cd_image_text_fuzz)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZARBEL_FUZZ=ON -DZARBEL_TESTS=OFF > /dev/null
for t in "${targets[@]}"; do
  ninja -C build-fuzz "${binary[$t]}" > /dev/null
  mkdir -p "fuzz-corpus/$t"
  echo "== $t: ${seconds}s"
  "build-fuzz/fuzz/${binary[$t]}" -max_total_time="$seconds" -print_final_stats=1 \
    "fuzz-corpus/$t" "fuzz/seeds/$t" 2>&1 | grep -E "^#[0-9]+ +DONE|^stat::|ERROR|SUMMARY|Done " || true
done
