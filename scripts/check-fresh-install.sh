#!/usr/bin/env bash
# Proves that a freshly made Debian 12 machine needs nothing but what scripts/deps.sh installs.
#
# In a minimal Debian 12 root (debootstrap --variant=minbase bookworm), entered with chroot and an
# empty environment, it unpacks this checkout's committed HEAD as a clean clone has it, then runs
# scripts/deps.sh, the Release build of every target (scripts/build.sh), `cpack -G DEB`, and the
# window from the build folder (scripts/run.sh) offscreen for a few seconds. The .deb is then
# installed with apt-get into a second, untouched minimal root, where zarnlab-cli and the window
# run as an ordinary user: so a runtime dependency missing from the package's computed Depends
# line fails too. Any failure exits non-zero.
#
# The minimal root is made once and kept, untouched, in the cache folder (ZARN_FRESH_CACHE,
# default /var/cache/zarnlab-fresh-root); every run starts from a fresh copy of it. Downloaded
# .deb files are kept there as well. The Debian mirror is the one this machine's apt sources
# name for bookworm. Needs root (asks through sudo otherwise), debootstrap and git.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
suite=bookworm
cache=${ZARN_FRESH_CACHE:-/var/cache/zarnlab-fresh-root}

# The tree to test, taken by the calling user (git refuses to read another user's repository).
source_tar_owned=
if [ "${1:-}" = "--source" ]; then
  source_tar=$2
else
  source_tar=$(mktemp --suffix=.tar)
  source_tar_owned=1
  git archive --format=tar --prefix=zarnlab/ HEAD >"$source_tar"
  if [ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]; then
    echo "Note: the fresh-machine check tests the committed HEAD, not uncommitted changes."
  fi
  if [ "$(id -u)" -ne 0 ]; then
    chmod a+r "$source_tar"
    status=0
    sudo "$0" --source "$source_tar" || status=$?
    rm -f "$source_tar"
    exit "$status"
  fi
fi

# The first enabled "deb" entry for the suite in the apt sources, one-line or deb822 style.
read_mirror() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v suite="$suite" '
      $1 == "deb" {
        i = 2
        if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
        if ($(i + 1) == suite) { print $i; exit }
      }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v suite="$suite" '
      BEGIN { RS = "" }
      {
        types = ""; uris = ""; suites = ""; enabled = "yes"
        n = split($0, lines, "\n")
        for (k = 1; k <= n; k++) {
          line = lines[k]
          if (line ~ /^[ \t]*#/) continue
          key = tolower(line); sub(/:.*/, "", key)
          value = line; sub(/^[^:]*:[ \t]*/, "", value)
          if (key == "types") types = value
          else if (key == "uris") uris = value
          else if (key == "suites") suites = value
          else if (key == "enabled") enabled = tolower(value)
        }
        if (enabled != "no" && (" " types " ") ~ / deb / && (" " suites " ") ~ (" " suite " ")) {
          split(uris, u, /[ \t]+/); print u[1]; exit
        }
      }' "$f"
  done
}
mirror=$(read_mirror | head -n1)
if [ -z "$mirror" ]; then
  echo "No Debian $suite mirror found in /etc/apt/sources.list or /etc/apt/sources.list.d/." >&2
  exit 1
fi
command -v debootstrap >/dev/null || { echo "debootstrap is missing: run scripts/deps.sh" >&2; exit 1; }

mkdir -p "$cache/apt-archives/partial"
pristine=$cache/pristine
build_root=$cache/build-root
install_root=$cache/install-root

# Unmounts whatever is mounted below a root, deepest first.
unmount_below() {
  local m
  for m in $(awk -v r="$1/" 'index($2, r) == 1 { print $2 }' /proc/mounts | sort -r); do
    umount "$m" 2>/dev/null || umount -l "$m"
  done
}
cleanup() {
  unmount_below "$build_root"
  unmount_below "$install_root"
  [ -z "$source_tar_owned" ] || rm -f "$source_tar"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

if [ ! -f "$pristine/.complete" ] || [ "$(cat "$pristine/.complete")" != "$mirror" ]; then
  echo "== Making a minimal Debian $suite root from $mirror"
  rm -rf --one-file-system "$pristine.new" "$pristine"
  debootstrap --variant=minbase --cache-dir="$cache/apt-archives" "$suite" "$pristine.new" \
    "$mirror" >"$cache/debootstrap.log" 2>&1 || {
    tail -n 30 "$cache/debootstrap.log" >&2
    echo "debootstrap failed; see $cache/debootstrap.log" >&2
    exit 1
  }
  echo "$mirror" >"$pristine.new/.complete"
  mv "$pristine.new" "$pristine"
  echo "   made in $((SECONDS - started)) s"
fi

# A fresh copy of the minimal root, with /proc, a /dev/shm, name resolution and the shared
# download cache.
fresh_root() {
  local root=$1
  unmount_below "$root"
  rm -rf --one-file-system "$root"
  cp -a "$pristine" "$root"
  rm -f "$root/.complete"
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  # A throw-away root needs no fsync after every unpacked file; that only slows dpkg down.
  echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/zarnlab-check"
  mount -t proc proc "$root/proc"
  mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts"
  mount --bind "$cache/apt-archives" "$root/var/cache/apt/archives"
}
# Runs a shell script inside a root as root, with nothing of this machine's environment; its
# output goes to a log in the cache folder, whose end is printed when it fails.
in_root() {
  local root=$1 log=$2 status=0
  shift 2
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${http_proxy:+http_proxy=$http_proxy} ${https_proxy:+https_proxy=$https_proxy} \
    /bin/bash -euo pipefail -c "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "The fresh-machine check failed (status $status); the whole log: $log" >&2
    exit 1
  fi
}

echo "== Fresh Debian $suite root: deps.sh, Release build of every target, cpack -G DEB"
step=$SECONDS
fresh_root "$build_root"
tar -x -C "$build_root/root" -f "$source_tar"
in_root "$build_root" "$cache/build.log" '
cd /root/zarnlab
start=$SECONDS
scripts/deps.sh
echo "deps.sh took $((SECONDS - start)) s"
start=$SECONDS
scripts/build.sh
echo "the Release build took $((SECONDS - start)) s"
(cd build && cpack -G DEB >/dev/null)
# The README window command, offscreen: still running after a few seconds is success.
status=0
QT_QPA_PLATFORM=offscreen timeout -s TERM 20 scripts/run.sh || status=$?
[ "$status" -eq 124 ] || { echo "scripts/run.sh ended with status $status" >&2; exit 1; }
'
grep -E "^(deps.sh|the Release build) took" "$cache/build.log" | sed "s/^/   /"
deb=$(ls "$build_root"/root/zarnlab/build/zarnlab_*.deb)
echo "   $(basename "$deb"), $(du -k "$deb" | cut -f1) kB; all in $((SECONDS - step)) s"

echo "== Another fresh root: apt-get install the package, run it as a user"
step=$SECONDS
fresh_root "$install_root"
cp "$deb" "$install_root/tmp/"
in_root "$install_root" "$cache/install.log" '
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends /tmp/zarnlab_*.deb >/dev/null
dpkg-query -W -f="Depends: \${Depends}\n" zarnlab
for f in /usr/bin/zarnlab /usr/bin/zarnlab-cli /usr/libexec/zarnlab/zarnlab-chart \
         /usr/share/applications/zarnlab.desktop \
         /usr/share/icons/hicolor/scalable/apps/zarnlab.svg \
         /usr/share/icons/hicolor/256x256/apps/zarnlab.png \
         /usr/share/man/man1/zarnlab-cli.1.gz /usr/share/man/man1/zarnlab.1.gz \
         /usr/share/doc/zarnlab/copyright /usr/share/doc/zarnlab/changelog.gz \
         /usr/share/zarnlab/zarnlab-sweep.slurm; do
  [ -e "$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
ls /usr/share/metainfo/*.metainfo.xml >/dev/null
useradd -m tester
as_tester() { runuser -u tester -- env -i HOME=/home/tester LANG=C.UTF-8 PATH=/usr/bin:/bin "$@"; }
as_tester zarnlab-cli --help >/dev/null
cd /home/tester
as_tester zarnlab-cli --net 4-7-1 --cycles 5 --seed 1 --auto-save | grep -q "^synapses="
# --chart draws through the helper that the package puts in /usr/libexec/zarnlab.
as_tester zarnlab-cli --runs 0 --chart /home/tester/chart.png >/dev/null
[ -s /home/tester/chart.png ] || { echo "the installed zarnlab-cli drew no chart" >&2; exit 1; }
# /usr/bin is not the user'"'"'s to write: the automatic save goes to the data folder.
[ -f /home/tester/.local/share/zarnlab/Autosave.ini ] || { echo "no Autosave.ini in ~/.local/share/zarnlab" >&2; exit 1; }
status=0
as_tester QT_QPA_PLATFORM=offscreen timeout -s TERM 2 zarnlab || status=$?
[ "$status" -eq 124 ] || { echo "the installed window ended with status $status" >&2; exit 1; }
'
sed -n "s/^Depends:/   Depends:/p" "$cache/install.log"
echo "   installed and run in $((SECONDS - step)) s"
# Passed: the two roots are not needed any more (a failed run leaves them for a look inside).
unmount_below "$build_root"
unmount_below "$install_root"
rm -rf --one-file-system "$build_root" "$install_root"
echo "Fresh-machine check passed in $((SECONDS - started)) s."
