#!/bin/sh
# Stands in for ssh over a link that drops once, at the first request of
# KIND (an operation as the protocol names it, such as "update"): the command
# given for the remote host runs on this machine, and on the first start
# (while MARKER is not there) the link drops there, before the request
# reaches the server ("request"), or after, with the server's answer lost
# ("answer"). Every later start is a link that holds.
#   drop-ssh.sh KIND request|answer MARKER [ssh's arguments] -- HOST COMMAND
kind=$1
side=$2
marker=$3
shift 3
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do shift; done
shift 2 # "--" and the host
if [ -e "$marker" ]; then
    exec sh -c "$1"
fi
: >"$marker"
# The request's kind as its message holds it: the key "kind", then the name,
# each a CBOR text (its length in its first byte).
pattern="dkind$(printf "\\$(printf %o $((96 + ${#kind})))")$kind"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Passes the frames of one direction on, one at a time: four bytes of
# length, then the message.
frames() {
    way=$1
    while dd bs=4 count=1 iflag=fullblock status=none of="$work/$way.head" &&
        [ -s "$work/$way.head" ]; do
        set -- $(od -An -tu1 "$work/$way.head")
        dd bs=$((($1 << 24) | ($2 << 16) | ($3 << 8) | $4)) count=1 iflag=fullblock \
            status=none of="$work/$way.body"
        if [ "$way" = answers ] && [ -e "$work/lost" ]; then
            : >"$work/dropped"
            exit 0
        fi
        if [ "$way" = requests ] && grep -q -a -F "$pattern" "$work/$way.body"; then
            [ "$side" = request ] && exit 0
            : >"$work/lost" # before the server can answer
            cat "$work/$way.head" "$work/$way.body"
            # The answer dropped, the link ends: the server's input with it.
            while [ ! -e "$work/dropped" ]; do sleep 0.05; done
            exit 0
        fi
        cat "$work/$way.head" "$work/$way.body"
    done
}

frames requests | sh -c "$1" | frames answers
