#!/bin/sh
# Stands in for ssh over a link that drops: the command given for the remote
# host runs on this machine, and the link is cut after BYTES bytes of the
# program's requests ("in": the server reads no more), or goes silent after
# BYTES bytes of the server's answers ("out": what the server answers next
# is lost, and the program's time limit ends the wait).
# With "once FILE", only the first link is cut: one made while FILE is there
# carries everything.
#   cut-ssh.sh out|in BYTES [once FILE] [ssh's arguments] -- HOST COMMAND
side=$1
bytes=$2
shift 2
marker=
if [ "$1" = once ]; then
    marker=$2
    shift 2
fi
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do shift; done
shift 2 # "--" and the host
if [ -n "$marker" ]; then
    [ -e "$marker" ] && exec sh -c "$1"
    touch "$marker"
fi
# dd by single bytes passes each on at once (head would keep them in a buffer).
if [ "$side" = out ]; then
    sh -c "$1" | {
        dd bs=1 count="$bytes" status=none
        dd bs=1 count=1 of=/dev/null status=none
    }
else
    dd bs=1 count="$bytes" status=none | sh -c "$1"
fi
