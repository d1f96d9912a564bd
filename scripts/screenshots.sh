#!/usr/bin/env bash
# Pictures of every window and panel of both programs over the demo tree,
# at device pixel ratios 1 and 2, into docs/screenshots/ (NAME@1x.png and
# NAME@2x.png). Runs under Xvfb; needs xvfb-run (package xvfb).
#   scripts/screenshots.sh [build folder]     (default: build)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${1:-build}"
cmake --build "$build" --target screenshots -j"$(nproc)"
tool="$build/bin/screenshots"
mkdir -p docs/screenshots
for ratio in 1 2; do
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$ratio" \
        xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
        "$tool" "$PWD/sample" "$PWD/docs/screenshots" "@${ratio}x"
done
