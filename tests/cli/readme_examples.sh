#!/usr/bin/env bash
# Runs every hoteldb example of README.md's code blocks, in the README's
# order, on a copy of the demo tree, and fails on any that does not succeed.
#
#   readme_examples.sh SOURCE_DIR HOTELDB
#
# An example is a line of a code block that starts build/bin/hoteldb (also
# after a pipe) or scripts/bighotel.sh with hoteldb; a line that appends to a
# file of build/bin/database/ prepares the tree for the next one and runs too.
# The copy stands where the README's lines expect the tree: the demo tree
# beside build/bin/hoteldb, and /srv/hotel, the server's tree. ENTRY, "an
# older save", is the one before the history section's slip and its undo.
set -uo pipefail
source_dir=$1
hoteldb=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/bin" "$work/srv/hotel"
ln -s "$hoteldb" "$work/build/bin/hoteldb"
cp -r "$source_dir/sample/database" "$source_dir/sample/locale" "$work/build/bin/"
cp -r "$source_dir/sample/database" "$source_dir/sample/locale" "$work/srv/hotel/"
# hoteldb finds its tree beside the program it runs as, the link's target:
# HOTEL_ROOT points it at the copy instead.
export HOTEL_ROOT=$work/build/bin HOTEL_HISTORY_DIR=$work/history
export BIGHOTEL_BUILD=$work/build BIGHOTEL_DIR=$work/bighotel

examples=$(awk '
    /^```/ { block = !block; next }
    block && (/^(.*\| *)?build\/bin\/hoteldb( |$)/ || /^bash scripts\/bighotel\.sh [0-9]+ hoteldb / ||
              />> *build\/bin\/database\//) { print NR "\t" $0 }
' "$source_dir/README.md")
if [ -z "$examples" ]; then
    echo "No hoteldb example found in $source_dir/README.md"
    exit 1
fi

passed=0
failed=0
while IFS=$'\t' read -r line_number line; do
    command=${line//\/srv\/hotel/$work\/srv\/hotel}
    if [[ $command == *ENTRY* ]]; then
        entry=$(cd "$work" && build/bin/hoteldb history | awk 'NR == 4 { print $1 }')
        command=${command//ENTRY/$entry}
    fi
    folder=$work
    [[ $command == "bash scripts/"* ]] && folder=$source_dir
    output=$(cd "$folder" && bash -c "$command" 2>&1 </dev/null)
    status=$?
    problem=""
    if ((status != 0)); then
        problem="exit $status"
    elif [[ $command =~ users\ list\ --match\ ([^ ]+) ]] && ! grep -qiF -- "${BASH_REMATCH[1]}" <<<"$output"; then
        problem="no user matches ${BASH_REMATCH[1]}"
    fi
    if [ -n "$problem" ]; then
        failed=$((failed + 1))
        printf 'README.md:%s: %s\n  %s\n%s\n' "$line_number" "$problem" "$line" "$(tail -n 20 <<<"$output" | sed 's/^/    /')"
    else
        passed=$((passed + 1))
    fi
done <<<"$examples"
echo "$passed passed, $failed failed"
((failed == 0))
