#!/usr/bin/env bash
# Installs what is missing (asking for sudo only then), builds the Release build and starts the
# window, as the user who runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/as-caller.sh
scripts/deps.sh
scripts/build.sh
if [ ! -x build/bin/zarnlab ]; then
  echo "The window is not built yet; the command-line front end is: build/bin/zarnlab-cli --help"
  exec build/bin/zarnlab-cli --help
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found. Start the window in a virtual one with:" >&2
  echo "  xvfb-run -a scripts/run.sh" >&2
  echo "or use the headless front end: build/bin/zarnlab-cli --help" >&2
  exit 1
fi
exec build/bin/zarnlab "$@"
