#!/usr/bin/env bash
# A big hotel in one command, for trying the programs out at the size of a
# popular hotel: lays out a complete tree (the demo hotel's settings, texts,
# ranks, categories and club furniture, with generated users, guest rooms,
# filter words and jobs) and starts a program on it with --root.
#
#   bash scripts/bighotel.sh [USERS] [editor|lorimen|hoteldb ARGS...]
#
# USERS defaults to 100000; rooms and filter words are as many, jobs a tenth.
# The tree goes to BIGHOTEL_DIR (default /tmp/bighotel-USERS) and is made
# anew each time. Without a display it says how to start under Xvfb.
# BIGHOTEL_BUILD names a build folder whose programs are built already: then
# nothing is installed or built but the tree generator, into that folder.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

users="${1:-100000}"
[ $# -gt 0 ] && shift
program="${1:-editor}"
[ $# -gt 0 ] && shift
case "$users" in *[!0-9]* | '') echo "USERS must be a number: $users" >&2; exit 2 ;; esac
dir="${BIGHOTEL_DIR:-/tmp/bighotel-$users}"

build="${BIGHOTEL_BUILD:-}"
if [ -z "$build" ]; then
    SETUP_PROGRESS=1 source scripts/setup.sh
    build=build
fi
generator=$build/hotel_gentree
if [ ! -x "$generator" ] || [ bench/gentree.cpp -nt "$generator" ]; then
    echo "Building the tree generator"
    g++ -std=c++20 -O2 -o "$generator" bench/gentree.cpp
fi

echo "Laying out $users users, $users rooms, $users filter words and $((users / 10)) jobs in $dir"
rm -rf "$dir"
mkdir -p "$dir"
cp -r sample/database sample/locale "$dir/"
"$generator" "$dir/generated" users="$users" rooms="$users" words="$users" jobs="$((users / 10))" >/dev/null
for part in habbos privaterooms jobs; do
    rm -rf "$dir/database/$part"
    mv "$dir/generated/database/$part" "$dir/database/$part"
done
cp "$dir/generated/database/configuration/bobbafilter.ini" "$dir/database/configuration/"
rm -rf "$dir/generated"
# The job counter names the last job handed out.
sed -i "s/^jobs=.*\r\$/jobs=$((users / 10))\r/" "$dir/database/configuration/settings.ini"

case "$program" in
editor | Editor) binary=$build/bin/Editor ;;
lorimen | Lorimen) binary=$build/bin/Lorimen ;;
hoteldb) exec "$build/bin/hoteldb" --root "$dir" "${@:-check}" ;;
*) echo "Unknown program: $program (editor, lorimen or hoteldb)" >&2; exit 2 ;;
esac
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display here: start it as  xvfb-run -a $binary --root $dir"
    exit 1
fi
exec "$binary" --root "$dir" "$@"
