#!/usr/bin/env bash
# The test command: the format check, then the whole suite built once with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer and run there,
# the bounded fuzz run and the counts (scripts/hardening.sh), and the Debian
# package's check. Installs what is missing first.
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

# The package check builds the programs in Release (scripts/package.sh):
# it runs beside the hardening run at the idle priority, so that it takes
# only the time the sanitizer build, the suite and the fuzzing leave idle.
# What both need is installed first, so that they never install at once.
install_missing "${build_needs[@]}" "${sanitizer_needs[@]}" "${package_needs[@]}"
package_log=build-release-check.log
chrt --idle 0 bash scripts/checkpackage.sh > "$package_log" 2>&1 &
package_check=$!

hardening=0
bash scripts/hardening.sh || hardening=$?
package=0
wait "$package_check" || package=$?
echo "== the package check (scripts/checkpackage.sh)"
cat "$package_log"
exit $((hardening ? hardening : package))
