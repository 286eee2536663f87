#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Release build (its tests include
# lintian on the .deb, which fails on an error or a warning that the package does not override
# with a reason, and the sweep recipes on a one-node Slurm cluster and over ssh, with daemons of
# their own), then the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short smoke of each fuzz target when clang is present, then the fresh-machine check (a
# minimal Debian 12 root that builds, packages, installs and starts ZarnLab; see
# scripts/check-fresh-install.sh).
# Fails on the first failure or sanitizer report. Runs as the calling user; only installing
# packages and the fresh-machine check ask for sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/as-caller.sh
jobs=$(nproc)
started=$SECONDS

scripts/deps.sh

echo "== Release build and tests"
scripts/build.sh
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== Sanitizer build and tests"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZARN_SANITIZE=ON -DZARN_WITH_UI=OFF \
  -DZARN_WITH_BENCH=OFF -DBUILD_TESTING=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== ThreadSanitizer build and tests of the threaded code"
# Only the targets that are run are built, and only the suites of code that runs on more than
# one thread are run (instrumented, the whole suites take many minutes): the background runner,
# the worker and the training job, the horizon's jobs, the window's tests that start runs on
# the worker and those of the horizon tab, whose jobs run on a runner. A suite of new threaded
# code goes into these lists. Qt is not instrumented: tests/ui/tsan.supp names the reports
# inside Qt itself that are suppressed, each with its reason.
tsan_suites='BackgroundRunner|SnapshotHandOver|TrainingWorker|TrainingJob|LearningHistory|ProgressLine'
# The sweep's suites run an instrumented zarnlab-cli, whose runs share one process.
tsan_suites+='|RandomThreads|ResultsFile|SweepTest|HorizonJobs|Ensemble|CliEnsemble'
tsan_window_suites='TrainingTest|CommandGateTest|NormalisationChoiceTest|NetworkViewTest|MainMenuTest|EnsembleWindowTest|TrainingSettingsWindowTest'
tsan_window_tests='GeneralisationWindowTest\.(Horizon|TheSelectionBoxes)'
tsan_started=$SECONDS
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DZARN_TSAN=ON >/dev/null
cmake --build build-tsan -j"$jobs" --target workbench_tests text_tests sweep_tests zarnlab-cli \
  cli_tests ui_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/ui/tsan.supp" \
  ctest --test-dir build-tsan --output-on-failure -j"$jobs" --no-tests=error \
  -R "^(($tsan_suites|$tsan_window_suites)\.|$tsan_window_tests)"
echo "ThreadSanitizer stage: $((SECONDS - tsan_started)) s"

if [ -x fuzz/smoke.sh ] && command -v clang++ >/dev/null 2>&1; then
  echo "== Fuzz smoke"
  fuzz/smoke.sh
fi

echo "== Fresh-machine check"
scripts/check-fresh-install.sh
echo "All tests passed in $((SECONDS - started)) s."
