#!/usr/bin/env bash
# Builds every libFuzzer target fuzz/fuzz_<name>.cpp (or only the names given as arguments)
# into build-fuzz/fuzz_<name>, with AddressSanitizer and UndefinedBehaviorSanitizer.
#
# A target names the layers it links in a comment line of its own, for example
#     // layers: text calc
# and is compiled together with every .cpp of those folders.
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."
out=build-fuzz
mkdir -p "$out"
CXX=${CXX:-clang++}
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
       -fno-omit-frame-pointer -ffp-contract=off -I.)

if [ $# -gt 0 ]; then
  targets=()
  for name in "$@"; do targets+=("fuzz/fuzz_${name#fuzz_}.cpp"); done
else
  targets=(fuzz/fuzz_*.cpp)
fi

# Targets build side by side, FUZZ_BUILD_JOBS (2) at a time: the compiles are most of the
# smoke test's time.
jobs=${FUZZ_BUILD_JOBS:-2}
running=()
failed=0
for target in "${targets[@]}"; do
  [ -f "$target" ] || { echo "no such fuzz target: $target" >&2; exit 1; }
  name=$(basename "$target" .cpp)
  layers=$(sed -n 's|^// layers:[[:space:]]*||p' "$target" | head -n1)
  [ -n "$layers" ] || { echo "$target: missing '// layers: ...' line" >&2; exit 1; }
  sources=()
  for layer in $layers; do
    [ -d "$layer" ] || { echo "$target: unknown layer '$layer'" >&2; exit 1; }
    sources+=("$layer"/*.cpp)
  done
  if [ "${#running[@]}" -ge "$jobs" ]; then
    wait "${running[0]}" || failed=1
    running=("${running[@]:1}")
  fi
  echo "== building $name (layers: $layers)"
  "$CXX" "${flags[@]}" "$target" "${sources[@]}" -o "$out/$name" &
  running+=($!)
done
for pid in "${running[@]}"; do
  wait "$pid" || failed=1
done
[ "$failed" -eq 0 ] || { echo "a fuzz target failed to build" >&2; exit 1; }
