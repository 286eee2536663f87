#!/usr/bin/env bash
# Builds every fuzz target (or the names given as arguments, e.g. "calc") with CMake in
# build-fuzz/ (clang++, ZARN_FUZZ=ON) and runs each for about 20 seconds (FUZZ_SECONDS) on a
# copy of its seed corpus (fuzz/corpus/<name>/, with the dictionary fuzz/<name>.dict when
# present). Fails on the first crash, sanitizer report, leak or timeout; the reproducing input
# is left in build-fuzz/ and the end of the log is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
out=build-fuzz

if [ $# -gt 0 ]; then
  names=("${@#fuzz_}")
else
  names=()
  for target in fuzz/fuzz_*.cpp; do
    n=$(basename "$target" .cpp)
    names+=("${n#fuzz_}")
  done
fi
targets=()
for name in "${names[@]}"; do
  [ -f "fuzz/fuzz_$name.cpp" ] || { echo "no such fuzz target: fuzz/fuzz_$name.cpp" >&2; exit 1; }
  targets+=("fuzz_$name")
done

# -O1 with debug information: fast enough to search, readable stack traces.
cmake -S . -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DZARN_FUZZ=ON -DZARN_WITH_UI=OFF -DBUILD_TESTING=OFF \
  -DZARN_WITH_BENCH=OFF >/dev/null
cmake --build "$out" -j"${FUZZ_BUILD_JOBS:-2}" --target "${targets[@]}"

for name in "${names[@]}"; do
  work=$out/corpus-$name
  rm -rf "$work"
  mkdir -p "$work"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$out/$name-")
  [ -f "fuzz/$name.dict" ] && args+=(-dict="fuzz/$name.dict")
  log=$out/$name.log
  echo "== fuzzing $name for ${seconds}s"
  if ! "$out/bin/fuzz_$name" "${args[@]}" "$work" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz target $name failed; see $log" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$log" || true
done
