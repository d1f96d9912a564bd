#!/usr/bin/env bash
# The hardening run, the test command's build and run (scripts/test.sh):
#  1. builds the programs and the whole suite once, with clang under
#     AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors, in
#     build-asan/, and runs the suite there, as many test programs at once as
#     there are cores (the kill, concurrent-writer and hostile-tree tests
#     included);
#  2. fuzzes the profile reader and writer for a bounded time;
#  3. prints the counts: cases tried, kills survived, fuzz executions.
#
#   bash scripts/hardening.sh                 the whole run (FUZZ_SECONDS, default 60)
#   bash scripts/hardening.sh --fuzz SECONDS  only the fuzzing, longer, on every core
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

mode=all
fuzz_seconds="${FUZZ_SECONDS:-60}"
if [ "${1:-}" = "--fuzz" ]; then
    mode=fuzz
    fuzz_seconds="${2:-3600}"
fi

# What the build needs, clang, its sanitizer and fuzzer run-times, and
# llvm-symbolizer for readable reports: installed only when missing.
source scripts/packages.sh
install_missing "${build_needs[@]}" "${sanitizer_needs[@]}"

build=build-asan
passed=()  # the steps that ran and passed, for the last line
jobs="$(nproc)"
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
    export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

echo "== hardening: sanitizer build in $build (clang, address and undefined behaviour)"
# Line tables only: reports name files and lines, and the build stays quick.
# The tests' own code, glue around the code under test, at -O0: it builds in
# half the time, and the sanitizers see no less in it.
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE= \
    -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only -Werror $sanitizers" -DTEST_CODE_FLAGS=-O0 \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" > "$build.log" 2>&1 || { cat "$build.log"; exit 1; }
if [ "$mode" = fuzz ]; then
    cmake --build "$build" -j"$jobs" --target profile_fuzz protocol_fuzz >> "$build.log" 2>&1 ||
        { tail -n 80 "$build.log"; exit 1; }
else
    cmake --build "$build" -j"$jobs" >> "$build.log" 2>&1 || { tail -n 80 "$build.log"; exit 1; }
    echo "== hardening: the whole suite under the sanitizers"
    ctest --test-dir "$build" --output-on-failure -j"$jobs"
    passed+=("the suite under the sanitizers")
fi

echo "== hardening: fuzzing the profile reader and writer, and the remote protocol, for ${fuzz_seconds}s"
work="$build/fuzz"
mkdir -p "$work/corpus" "$work/protocol_corpus" "$work/artifacts"
fuzz_log="$work/last-run.log"
protocol_log="$work/protocol-last-run.log"
fork=()
[ "$mode" = fuzz ] && fork=(-fork="$jobs")
# The protocol's target runs beside the profile's, on a core of its own.
"$build/bin/protocol_fuzz" "${fork[@]}" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "$work/protocol_corpus" tests/fuzz/protocol_corpus > "$protocol_log" 2>&1 &
protocol_fuzz=$!
profile_status=0
"$build/bin/profile_fuzz" "${fork[@]}" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict=tests/fuzz/profile.dict -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "$work/corpus" tests/fuzz/corpus > "$fuzz_log" 2>&1 || profile_status=$?
protocol_status=0
wait "$protocol_fuzz" || protocol_status=$?
for failed in "$profile_status:$fuzz_log:corpus" "$protocol_status:$protocol_log:protocol_corpus"; do
    IFS=: read -r status failed_log corpus <<<"$failed"
    if [ "$status" != 0 ]; then
        tail -n 60 "$failed_log"
        echo "A fuzz target found a fault; the input is in $work/artifacts/."
        echo "Keep it as a case: copy it into tests/fuzz/$corpus/ once the fault is mended."
        exit 1
    fi
done
protocol_executions="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$protocol_log" | grep -o '[0-9]*$' | tail -n1 || true)"
executions="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$fuzz_log" | grep -o '[0-9]*$' | tail -n1 || true)"
if [ -z "$executions" ]; then  # a -fork run reports its count in its last status line
    executions="$(grep -o '^#[0-9]*' "$fuzz_log" | tr -d '#' | tail -n1 || true)"
fi

passed+=("fuzzing for ${fuzz_seconds}s")

echo "== hardening: counts"
log="$build/Testing/Temporary/LastTest.log"
if [ "$mode" = all ] && [ -f "$log" ]; then
    grep -hE '^\[ (kill test|concurrent|hostile|store) \]' "$log" || true
fi
echo "fuzz executions: ${executions:-0} of the profile's target and ${protocol_executions:-0} of the protocol's in ${fuzz_seconds}s, no property broken"
# A failed step ends the run above (set -e), so what is listed here ran and passed.
printf 'hardening: %d passed (%s), 0 failed\n' "${#passed[@]}" "$(IFS=';'; echo "${passed[*]}" | sed 's/;/; /g')"
