#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Zarbel twice (normal, and with AddressSanitizer,
# LeakSanitizer and UBSan) and runs the whole test suite in both builds, with a short
# run of each fuzz target between them.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/check-format.sh

jobs=$(nproc)
export SDL_AUDIODRIVER=dummy

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

# A short run of every fuzz target (a finding fails the run); long runs are made by hand.
ZARBEL_FUZZ_SEED=1 ./scripts/fuzz.sh 10

# The sanitizer build runs the same suite. GTK, GLib, fontconfig and D-Bus keep
# allocations until exit that are not ours; the suppressions keep the leak report
# about our own code. They name the toolkit's start-up functions rather than its
# libraries, so every allocation's whole stack is recorded: the fast unwinder stops at the
# first library built without frame pointers (GLib), and such a stack matches nothing.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_odr_violation=0:fast_unwind_on_malloc=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Benchmarks are timed by hand in the normal build; the sanitizer build leaves them out.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZARBEL_SANITIZE=ON -DZARBEL_BENCH=OFF
cmake --build build-asan -j "$jobs"
(cd build-asan && ctest --output-on-failure -j "$jobs")
echo "all tests passed"
