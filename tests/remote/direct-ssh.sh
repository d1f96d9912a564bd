#!/bin/sh
# Stands in for ssh in the tests that need no server: runs the command it is
# given for the remote host on this machine, as the remote shell would.
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do shift; done
shift 2 # "--" and the host
exec sh -c "$1"
