#!/bin/sh
# Stands in for ssh over a link that drops: the command given for the remote
# host runs on this machine, and the link is cut after BYTES bytes of the
# program's requests ("in": the server reads no more), or goes silent after
# BYTES bytes of the server's answers ("out": what the server answers next
# is lost, and the program's time limit ends the wait).
#   cut-ssh.sh out|in BYTES [ssh's arguments] -- HOST COMMAND
side=$1
bytes=$2
shift 2
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do shift; done
shift 2 # "--" and the host
# dd by single bytes passes each on at once (head would keep them in a buffer).
if [ "$side" = out ]; then
    sh -c "$1" | {
        dd bs=1 count="$bytes" status=none
        dd bs=1 count=1 of=/dev/null status=none
    }
else
    dd bs=1 count="$bytes" status=none | sh -c "$1"
fi
