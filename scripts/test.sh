#!/usr/bin/env bash
# The test command: the format check, then the whole suite built once with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer and run there,
# the bounded fuzz run and the counts (scripts/hardening.sh). Installs what
# is missing first.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh

# The code keeps the repository's format (.clang-format): checked first,
# before anything is built.
install_missing clang-format
if ! git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror; then
    echo "Some files are not in the repository's format: run clang-format -i on them."
    exit 1
fi

bash scripts/hardening.sh
bash scripts/checkpackage.sh
