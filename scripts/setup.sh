#!/usr/bin/env bash
# Installs what the build needs (only what is missing) and builds everything
# into build/. Sourced by scripts/run.sh and scripts/test.sh.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

source scripts/packages.sh
install_missing cmake g++ make pkg-config qt6-base-dev qt6-svg-dev libgtest-dev libgmock-dev \
    xvfb xauth fonts-liberation fonts-dejavu-core

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > build.log 2>&1 || { cat build.log; exit 1; }
if [ -n "${SETUP_PROGRESS:-}" ]; then
    # The build's progress as it goes: its percentage lines, the rest in build.log.
    echo "Building into build/ (the whole log: build.log)"
    cmake --build build -j"$(nproc)" 2>&1 | tee -a build.log | {
        shown=""
        while IFS= read -r line; do
            case "$line" in
            \[*%\]*)
                percent="${line%%]*}]"
                [ "$percent" = "$shown" ] || printf '%s ' "$percent"
                shown="$percent"
                ;;
            esac
        done
    } || { echo; tail -n 80 build.log; exit 1; }
    echo
else
    cmake --build build -j"$(nproc)" >> build.log 2>&1 || { tail -n 80 build.log; exit 1; }
fi
