#!/usr/bin/env bash
# Release build of every target (the programs, tests and benchmarks) into build/ (binaries in
# build/bin/). Quick when nothing changed.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZARN_WITH_UI=ON -DZARN_WITH_BENCH=ON \
  -DBUILD_TESTING=ON -DZARN_SANITIZE=OFF -DZARN_NATIVE=OFF >/dev/null
cmake --build build -j"$(nproc)"
