#!/bin/sh
# Builds the benchmarks in Release, generates the two hotel trees (10,000 and
# 100,000 users, rooms and filter words; 1,000 and 10,000 job files;
# profile files of 10,000 and 100,000 lines), runs every case beside its
# floor and prints the table (Markdown) on standard output.
#
#   bench/run.sh                   trees in a fresh temporary folder, removed at the end
#   BENCH_TREES=DIR bench/run.sh   trees kept in DIR and reused by the next run
#   BENCH_BUILD=DIR                the build folder (default: build-bench beside bench/)
#   BENCH_ROUNDS=N                 runs of each case, real and floor taking turns (default 3)
#
# Progress goes to standard error; the exit status is 3 when a goal is missed.
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BENCH_BUILD:-$source_dir/build-bench}
rounds=${BENCH_ROUNDS:-3}
jobs=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 4)

# What the build needs, Google Benchmark included: installed only when missing.
bash -c '. "$1/scripts/packages.sh" && install_missing cmake g++ make qt6-base-dev qt6-svg-dev \
    libgtest-dev libbenchmark-dev' sh "$source_dir" >&2

echo "Building the benchmarks (Release) in $build_dir" >&2
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON \
    -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build_dir" -j "$jobs" --target hotel_gentree hotel_bench >&2

if [ -n "${BENCH_TREES:-}" ]; then
    trees=$BENCH_TREES
    mkdir -p "$trees"
else
    trees=$(mktemp -d "${TMPDIR:-/tmp}/hotel-bench.XXXXXX")
    trap 'echo "Removing the trees in $trees" >&2; rm -rf "$trees"' EXIT
fi

make_tree() {  # folder, then the sizes
    folder=$1
    shift
    if [ ! -f "$folder/sizes.txt" ]; then
        echo "Generating $folder" >&2
        rm -rf "$folder"
        "$build_dir/bin/hotel_gentree" "$folder" "$@"
    fi
}
make_tree "$trees/tree-10000" users=10000 rooms=10000 words=10000 jobs=1000 lines=10000
make_tree "$trees/tree-100000" users=100000 rooms=100000 words=100000 jobs=10000 lines=100000

status=0
QT_QPA_PLATFORM=offscreen "$build_dir/bin/hotel_bench" --table --rounds="$rounds" --repetitions=1 \
    --trees="$trees/tree-10000,$trees/tree-100000" || status=$?
exit $status
