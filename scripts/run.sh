#!/usr/bin/env bash
# Builds and starts Editor on the demo tree (or Lorimen: scripts/run.sh lorimen).
# Further arguments go to the program (scripts/run.sh --root /srv/hotel).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

program=Editor
if [ "${1:-}" = "lorimen" ] || [ "${1:-}" = "Lorimen" ]; then
    program=Lorimen
    shift
fi
# Said before the build, not after it: without a display the program cannot
# show its windows.
display=yes
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    display=no
    echo "No display here: once the build is done, start it as  xvfb-run -a build/bin/$program $*"
fi

SETUP_PROGRESS=1 source scripts/setup.sh

[ "$display" = yes ] || exit 1
exec "build/bin/$program" "$@"
