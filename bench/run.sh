#!/bin/sh
# Builds the benchmarks in Release, checks the generators and the floors,
# generates the hotel trees (10,000 and 100,000 users, rooms and filter
# words; 1,000 and 10,000 job files; profile files of 10,000 and 100,000
# lines; a word list of some 100 MB; where the machine allows, a copy of the
# 100,000 tree on a file system of its own for the cold runs), runs every
# case beside its floors and prints the table (Markdown) on standard output.
#
#   bench/run.sh                   trees in a fresh temporary folder, removed at the end
#   BENCH_TREES=DIR bench/run.sh   trees kept in DIR and reused by the next run
#   BENCH_BUILD=DIR                the build folder (default: build-bench beside bench/)
#   BENCH_ROUNDS=N                 runs of each case, real and floors taking turns (default 3)
#   BENCH_THREADS=N                threads of the parallel floors (default: the hardware threads)
#   BENCH_JOBS=N                   compile jobs of the build (default: the hardware threads)
#   BENCH_COLD=0                   no cold runs
#   BENCH_COLD_ROUNDS=N            cold runs of each case (default 1)
#   BENCH_MILLION=1                also a tree of 1,000,000 users, rooms and filter words
#                                  (about 30 GB and 8 million inodes; some 20 minutes more)
#
# The cold runs need root, loop devices, losetup and mkfs.ext4: the tree is
# written into an ext4 image, and before each cold case the image is
# attached to a loop device (direct I/O where the device takes it, so the
# image's pages never enter the page cache) and mounted, then unmounted and
# detached after it, so the case finds nothing of the tree cached. Without
# them the cold rows are skipped and the table says why.
#
# Progress goes to standard error; the exit status is 3 when a goal is missed.
set -eu

started=$(date +%s)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BENCH_BUILD:-$source_dir/build-bench}
rounds=${BENCH_ROUNDS:-3}
cold_rounds=${BENCH_COLD_ROUNDS:-1}
cores=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 4)
jobs=${BENCH_JOBS:-$cores}
threads=${BENCH_THREADS:-$cores}

# What the build needs, Google Benchmark included: installed only when missing.
bash -c '. "$1/scripts/packages.sh" && install_missing cmake g++ make qt6-base-dev qt6-svg-dev \
    libgtest-dev libbenchmark-dev' sh "$source_dir" >&2

echo "Building the benchmarks (Release) in $build_dir" >&2
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON \
    -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build_dir" -j "$jobs" --target hotel_gentree hotel_bench >&2
gentree=$build_dir/bin/hotel_gentree
bench=$build_dir/bin/hotel_bench

# The filter words of a million-word list differ (a check, not a timed test).
"$gentree" --check-words=1000000 >&2

cold_mount=
cold_device=
if [ -n "${BENCH_TREES:-}" ]; then
    trees=$BENCH_TREES
    mkdir -p "$trees"
    keep=1
else
    trees=$(mktemp -d "${TMPDIR:-/tmp}/hotel-bench.XXXXXX")
    keep=0
fi
cleanup() {
    if [ -n "$cold_mount" ] && mountpoint -q "$cold_mount" 2>/dev/null; then
        umount "$cold_mount" || true
    fi
    if [ -n "$cold_device" ]; then
        losetup -d "$cold_device" 2>/dev/null || true
    fi
    if [ "$keep" = 0 ]; then
        echo "Removing the trees in $trees" >&2
        rm -rf "$trees"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

make_tree() {  # folder, then the sizes
    folder=$1
    shift
    if [ ! -f "$folder/sizes.txt" ]; then
        echo "Generating $folder" >&2
        rm -rf "$folder"
        "$gentree" "$folder" "$@"
    fi
}
small="users=10000 rooms=10000 words=10000 jobs=1000 lines=10000"
large="users=100000 rooms=100000 words=100000 jobs=10000 lines=100000"
make_tree "$trees/tree-10000" $small
make_tree "$trees/tree-100000" $large
# Some 100 MB of filter words (14 bytes a line): the word list's memory row.
make_tree "$trees/tree-words" users=0 rooms=0 words=7150000 jobs=0 lines=0
tree_list="$trees/tree-10000,$trees/tree-100000,$trees/tree-words"

if [ "${BENCH_MILLION:-0}" = 1 ]; then
    million=$trees/tree-1000000
    free_kb=$(df -Pk "$trees" | awk 'NR == 2 { print $4 }')
    free_inodes=$(df -Pi "$trees" | awk 'NR == 2 { print $4 }')
    if [ -f "$million/sizes.txt" ] || { [ "$free_kb" -gt 33554432 ] && [ "$free_inodes" -gt 9000000 ]; }; then
        make_tree "$million" users=1000000 rooms=1000000 words=1000000 jobs=0 lines=0
        tree_list="$tree_list,$million"
    else
        echo "The 1,000,000 tree is skipped: $trees has $((free_kb / 1048576)) GB and $free_inodes inodes free (it needs 32 GB and 9 million)" >&2
    fi
fi

# The parallel floors give what the one-thread floors give.
"$bench" --check --tree="$trees/tree-100000" --threads="$threads" >&2

# The cold file system: an ext4 image holding the 100,000 tree.
cold_skipped=
if [ "${BENCH_COLD:-1}" = 0 ]; then
    cold_skipped="BENCH_COLD=0"
elif [ "$(id -u)" != 0 ]; then
    cold_skipped="not root: mounting a file system for the cold runs needs root"
elif ! command -v losetup >/dev/null || ! command -v mkfs.ext4 >/dev/null; then
    cold_skipped="losetup or mkfs.ext4 is missing"
elif [ ! -e /dev/loop-control ]; then
    cold_skipped="no loop devices (/dev/loop-control is missing)"
else
    image=$trees/cold-100000.img
    cold_mount=$trees/cold-mount
    mkdir -p "$cold_mount"
    if [ ! -f "$trees/cold-100000.ready" ]; then
        echo "Generating the cold tree in $image" >&2
        rm -f "$image"
        # 4 KiB blocks as the disk has; inode tables written now, so no
        # background initialization runs during the measurements.
        truncate -s 9G "$image"
        mkfs.ext4 -q -F -b 4096 -N 1700000 -E lazy_itable_init=0,lazy_journal_init=0 "$image"
        if cold_device=$(losetup --find --show "$image" 2>&1) &&
            mount -o noatime "$cold_device" "$cold_mount"; then
            "$gentree" "$cold_mount/tree" $large
            umount "$cold_mount"
            losetup -d "$cold_device"
            cold_device=
            touch "$trees/cold-100000.ready"
        else
            cold_skipped="the image could not be attached or mounted: $cold_device"
            [ -n "$cold_device" ] && losetup -d "$cold_device" 2>/dev/null || true
            cold_device=
        fi
    fi
fi
if [ -n "$cold_skipped" ]; then
    echo "Cold runs skipped: $cold_skipped" >&2
fi

set -- --table --rounds="$rounds" --repetitions=1 --threads="$threads" --trees="$tree_list"
if [ -n "$cold_skipped" ]; then
    set -- "$@" "--cold-skipped=$cold_skipped"
else
    set -- "$@" --cold-image="$image" --cold-mount="$cold_mount" --cold-rounds="$cold_rounds"
fi
status=0
QT_QPA_PLATFORM=offscreen "$bench" "$@" || status=$?
elapsed=$(( $(date +%s) - started ))
echo
echo "The run took $((elapsed / 60)) min $((elapsed % 60)) s."
exit $status
