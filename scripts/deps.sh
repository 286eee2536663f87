#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing ZarnLab need.
# Skips apt entirely when everything is already there; waits for the dpkg lock
# instead of failing when another installer holds it.
set -euo pipefail

#
# The list is complete for a minimal Debian 12 system (debootstrap --variant=minbase):
# scripts/check-fresh-install.sh proves that on every test run.
packages=(
  # compiling and the build system
  g++ cmake make pkg-config
  # unit tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the correctly rounded exponential that the engine's own is measured against (tests only)
  libmpfr-dev
  # the window: Qt Widgets, Charts (which needs Qt's OpenGL module) and Svg, its font, and the
  # translation tools and Qt's own translations
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-svg-dev libgl-dev fonts-dejavu-core
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  # the JSON Lines records of zarnlab-cli --json, sweep and report (header-only)
  nlohmann-json3-dev
  # the least squares of the linear autoregression baseline (header-only)
  libeigen3-dev
  # the test of the GNU parallel recipe for sweeps
  parallel
  # the peers the benchmarks compare against
  libfann-dev libmuparser-dev
  # fuzz targets and their sanitizer runtimes
  clang libclang-rt-14-dev
  # packaging: cpack's computed dependencies (dpkg-shlibdeps reads file's output), the
  # validators of the desktop entry and the AppStream metadata, and lintian, which holds the
  # .deb to Debian's rules
  dpkg-dev file desktop-file-utils appstream lintian
  # the tests that run sweeps on a one-node Slurm cluster and through GNU parallel over ssh,
  # each starting its own daemons on private ports of this machine's loopback (none of the
  # system services these packages bring is used)
  slurm-wlm munge openssh-server openssh-client
  # (GNU parallel sends files to other machines and brings them back with rsync)
  rsync
  # the fresh-machine check of scripts/test.sh
  debootstrap
  # the test that runs zarnlab-cli on an emulated older processor
  qemu-user
  # the test that reads the learning history's CSV as data tools do (pandas' CSV reader is the
  # strictest of them about the words for values that are not finite)
  python3-pandas
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
