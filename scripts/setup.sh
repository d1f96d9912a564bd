#!/usr/bin/env bash
# Installs what the build needs (only what is missing) and builds the programs
# in Release into build/ (the tests are built by scripts/test.sh, under the
# sanitizers, in build-asan/). Sourced by scripts/run.sh, scripts/package.sh
# and scripts/bighotel.sh.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

source scripts/packages.sh
install_missing "${build_needs[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > build.log 2>&1 || { cat build.log; exit 1; }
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
