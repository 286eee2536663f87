#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Release build, then the unit
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer, then a short smoke of
# each fuzz target when clang is present. Fails on the first failure or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/deps.sh

echo "== Release build and tests"
scripts/build.sh
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== Sanitizer build and tests"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZARN_SANITIZE=ON -DZARN_WITH_UI=OFF \
  -DZARN_WITH_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

if [ -x fuzz/smoke.sh ] && command -v clang++ >/dev/null 2>&1; then
  echo "== Fuzz smoke"
  fuzz/smoke.sh
fi
echo "All tests passed."
