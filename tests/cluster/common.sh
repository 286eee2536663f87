# Sourced by the tests that run a sweep on a real engine (a one-node Slurm cluster, GNU parallel
# over ssh): skipping, free ports, waiting for an event, and the records compared.

# Ends the test as skipped (ctest reads status 77) with the reason.
skip() {
  echo "SKIPPED: $*"
  exit 77
}

# A missing tool skips the test, except in CI (CI is set), where scripts/deps.sh has installed
# it and its absence is a fault.
need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      [ -n "${CI:-}" ] && { echo "FAILED: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
      skip "$tool is missing (scripts/deps.sh installs it)"
    fi
  done
}

fail() {
  echo "FAILED: $*"
  exit 1
}

# A TCP port of the loopback that nothing listens on, from the private range.
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    if [ -z "$(ss -Htln "sport = :$port" 2>/dev/null)" ]; then
      echo "$port"
      return
    fi
  done
}

# wait_for SECONDS WHAT COMMAND...: runs COMMAND every fifth of a second until it succeeds. The
# limit is generous, only so that a test that can never succeed ends: it measures no speed.
wait_for() {
  local limit=$1 what=$2
  shift 2
  local deadline=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no $what after $limit s"
    sleep 0.2
  done
}

# The finished records of JSON Lines files, without the times (which differ from run to run),
# sorted by run id: one line each. Other lines (stopped records, other output) are left out.
finished_records() {
  cat "$@" | grep '^{' | grep '"reason":"finished"' |
    sed -E 's/"cpu_seconds":[^,}]*,?//; s/,?"wall_seconds":[^,}]*//' |
    sed -E 's/^(.*"id":"([0-9a-f]+)".*)$/\2 \1/' | sort | cut -d' ' -f2-
}

# Fails unless the finished records of FILES... equal those of REFERENCE, record for record, and
# no run has two.
same_records() {
  local reference=$1 label=$2
  shift 2
  local got
  got=$(finished_records "$@")
  local ids duplicates
  ids=$(grep -o '"id":"[0-9a-f]*"' <<<"$got" || true)
  duplicates=$(sort <<<"$ids" | uniq -d)
  [ -z "$duplicates" ] || fail "$label: runs recorded twice: $duplicates"
  if [ "$got" != "$(finished_records "$reference")" ]; then
    diff <(finished_records "$reference") <(echo "$got") | head -n 20
    fail "$label: the records differ from sweep --jobs 2's"
  fi
  echo "$label: $(grep -c . <<<"$got") records, each equal to sweep --jobs 2's"
}
