#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"

# The sanitizer build, the bounded fuzz run and the kill tests.
if [ -f scripts/hardening.sh ]; then
    bash scripts/hardening.sh
fi
