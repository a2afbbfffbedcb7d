#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Zarbel and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo 
cmake --build build -j "$(nproc)"
# Without arguments Zarbel starts with the demo playlist that the build made.
if [ $# -eq 0 ]; then set -- "$PWD/build/demo/demo.m3u"; fi
exec ./build/zarbel "$@"
