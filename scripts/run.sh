#!/usr/bin/env bash
# Builds and starts Editor on the demo tree (or Lorimen: scripts/run.sh lorimen).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh

program=Editor
[ "${1:-}" = "lorimen" ] || [ "${1:-}" = "Lorimen" ] && program=Lorimen
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display here: run it as  xvfb-run -a build/bin/$program"
    exit 1
fi
exec "build/bin/$program"
