#!/usr/bin/env bash
# Builds every fuzz target and runs each for about 20 seconds on a copy of its seed corpus
# (fuzz/corpus/<name>/, with the dictionary fuzz/<name>.dict when present). Fails on the
# first crash, sanitizer report, leak or timeout; the reproducing input is left in
# build-fuzz/ and the end of the log is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
fuzz/build.sh "$@"

if [ $# -gt 0 ]; then
  names=("${@#fuzz_}")
else
  names=()
  for target in fuzz/fuzz_*.cpp; do
    n=$(basename "$target" .cpp)
    names+=("${n#fuzz_}")
  done
fi

for name in "${names[@]}"; do
  work=build-fuzz/corpus-$name
  rm -rf "$work"
  mkdir -p "$work"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix=build-fuzz/"$name"-)
  [ -f "fuzz/$name.dict" ] && args+=(-dict="fuzz/$name.dict")
  log=build-fuzz/$name.log
  echo "== fuzzing $name for ${seconds}s"
  if ! build-fuzz/fuzz_"$name" "${args[@]}" "$work" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz target $name failed; see $log" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$log" || true
done
