# Sourced by run.sh and test.sh. When one of them was started through sudo by an ordinary user,
# installs what is missing as root, then starts the script again as that user, so that the
# build folders in the user's checkout stay the user's. As root itself (a root shell, CI) or as
# an ordinary user it does nothing; deps.sh then asks for sudo only when it has to install.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  scripts/deps.sh
  echo "Building and running as $SUDO_USER (next time, no sudo is needed)."
  exec runuser -u "$SUDO_USER" -- "$PWD/scripts/$(basename "$0")" "$@"
fi

# An earlier run through sudo may have left build folders that only root can change.
for folder in build build-asan build-fuzz; do
  if [ -e "$folder" ] && [ ! -w "$folder" ]; then
    echo "$PWD/$folder belongs to $(stat -c %U "$folder"), left by an earlier run through sudo." >&2
    echo "Remove it once with: sudo rm -rf $PWD/$folder" >&2
    exit 1
  fi
done
