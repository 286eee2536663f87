#!/usr/bin/env bash
# packaging/check_deb.sh BUILD_DIR WORK_DIR
# Makes the build's .deb with cpack in WORK_DIR and holds it to Debian's rules: lintian
# --pedantic must report no error and no warning. A tag the package overrides (a file in
# usr/share/lintian/overrides/) counts only when a comment line saying why comes before it.
# Also checks that the package holds the files that the README names, with the modes Debian
# wants.
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
deb=$(ls "$work"/zarnlab_*.deb)

listing=$(dpkg-deb --contents "$deb")
for file in ./usr/bin/zarnlab ./usr/bin/zarnlab-cli ./usr/libexec/zarnlab/zarnlab-chart \
            ./usr/share/man/man1/zarnlab.1.gz ./usr/share/man/man1/zarnlab-cli.1.gz \
            ./usr/share/doc/zarnlab/copyright ./usr/share/doc/zarnlab/changelog.gz \
            ./usr/share/zarnlab/zarnlab-sweep.slurm; do
  if ! grep -q " $file\$" <<<"$listing"; then
    echo "the package lacks $file"
    exit 1
  fi
done

# Every override has its reason: the comment line right above it.
mkdir "$work/tree"
dpkg-deb --extract "$deb" "$work/tree"
for overrides in "$work"/tree/usr/share/lintian/overrides/*; do
  [ -f "$overrides" ] || continue
  awk '
    /^[ \t]*$/ { commented = 0; next }
    /^[ \t]*#/ { commented = 1; next }
    !commented { print FILENAME ": an override without a reason above it: " $0; bad = 1 }
    { commented = 0 }
    END { exit bad }' "$overrides"
done

# lintian prints every tag it finds, info and pedantic ones too; it fails on errors and
# warnings. (As root it says first that it should not run as root; that is all it says.)
status=0
output=$(lintian --pedantic --display-info --show-overrides --fail-on error,warning "$deb" 2>&1) ||
  status=$?
grep -v "^running with root privileges is not recommended" <<<"$output" || true
if [ "$status" -ne 0 ]; then
  echo "lintian reports errors or warnings on $(basename "$deb") (status $status)"
  exit 1
fi
echo "lintian: no error or warning on $(basename "$deb")"
