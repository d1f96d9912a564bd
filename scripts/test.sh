#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh

# The code keeps the repository's format (.clang-format).
install_missing clang-format
if ! git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror; then
    echo "Some files are not in the repository's format: run clang-format -i on them."
    exit 1
fi
ctest --test-dir build --output-on-failure -j"$(nproc)"

# The sanitizer build, the bounded fuzz run and the kill tests.
bash scripts/hardening.sh
bash scripts/checkpackage.sh
