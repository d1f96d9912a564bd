#!/bin/bash
# The programs on a tree on another machine: hoteldb through a real OpenSSH
# server on 127.0.0.1 behind a relay that delays each way (ssh's
# ProxyCommand, bench/delayrelay.py; 25 ms each way by default), over a
# generated tree of 100,000 users and 100,000 rooms; beside it the same
# command on the local path and, where FUSE mounts work, over an sshfs mount
# through the same relay. Prints a Markdown table on standard output.
#
#   bench/remote.sh
#   BENCH_BUILD=DIR      the build folder (default: build-bench beside bench/)
#   BENCH_USERS=N        users and rooms of the tree (default 100000)
#   BENCH_DELAY_MS=N     the relay's delay each way (default 25)
#   BENCH_ROUNDS=N       runs of each case; the best counts (default 3)
#   BENCH_LIMIT=S        the longest a case may take (default 120 s)
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BENCH_BUILD:-$source_dir/build-bench}
users=${BENCH_USERS:-100000}
delay=${BENCH_DELAY_MS:-25}
rounds=${BENCH_ROUNDS:-3}
limit=${BENCH_LIMIT:-120}

bash -c '. "$1/scripts/packages.sh" && install_missing cmake g++ qt6-base-dev qt6-svg-dev \
    libgtest-dev libgmock-dev libbenchmark-dev openssh-server openssh-client sshfs python3' \
    _ "$source_dir" >&2
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON >&2
fi
cmake --build "$build_dir" -j"$(getconf _NPROCESSORS_ONLN)" --target hoteldb hotel_gentree >&2
hoteldb=$build_dir/bin/hoteldb

work=$(mktemp -d)
sshd_pid=""
cleanup() {
    mountpoint -q "$work/mnt" 2>/dev/null && fusermount -u "$work/mnt" 2>/dev/null || true
    [ -n "$sshd_pid" ] && kill "$sshd_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

echo "Generating a tree of $users users and rooms in $work/hotel" >&2
"$build_dir/bin/hotel_gentree" "$work/hotel" users="$users" rooms="$users" words=10 jobs=10 \
    lines=10 >&2

# The server: keys and configuration of its own, nothing of the machine's.
ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/user_key"
cp "$work/user_key.pub" "$work/authorized_keys"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$work/sshd_config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $work/host_key
AuthorizedKeysFile $work/authorized_keys
PidFile $work/sshd.pid
UsePAM no
StrictModes no
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
Subsystem sftp internal-sftp
SetEnv HOTEL_HISTORY_DIR=$work/history
CONFIG
[ "$(id -u)" -ne 0 ] || mkdir -p /run/sshd
/usr/sbin/sshd -D -e -f "$work/sshd_config" 2> "$work/sshd.log" &
sshd_pid=$!
for _ in $(seq 100); do
    python3 -c "import socket; socket.create_connection(('127.0.0.1', $port))" 2>/dev/null && break
    sleep 0.05
done
printf '[127.0.0.1]:%s %s\n' "$port" "$(cat "$work/host_key.pub")" > "$work/known_hosts"

options="-F /dev/null -o BatchMode=yes -o IdentitiesOnly=yes -i $work/user_key \
-o UserKnownHostsFile=$work/known_hosts -o StrictHostKeyChecking=yes"
# The relay as a command of one word: sshfs splits its ssh command at blanks.
printf '#!/bin/sh\nexec python3 %s 127.0.0.1 %s %s\n' "$source_dir/bench/delayrelay.py" "$port" \
    "$delay" > "$work/relay"
chmod +x "$work/relay"
export HOTEL_SSH="ssh $options -o ProxyCommand=$work/relay"
export HOTEL_REMOTE_HOTELDB=$hoteldb
export HOTEL_HISTORY_DIR=$work/history
url="ssh://$(id -un)@127.0.0.1:$port$work/hotel"

# The best of the rounds of a command, in milliseconds; "failed" when it
# fails, "over N s" when it takes longer than the limit.
best() {
    local least="" start end took code
    for _ in $(seq "$rounds"); do
        start=$(date +%s%N)
        code=0
        timeout "$limit" "$@" > /dev/null 2>> "$work/errors.log" || code=$?
        [ "$code" -eq 124 ] && { echo "over $limit s"; return; }
        [ "$code" -eq 0 ] || { echo failed; return; }
        end=$(date +%s%N)
        took=$(( (end - start) / 1000000 ))
        if [ -z "$least" ] || [ "$took" -lt "$least" ]; then least=$took; fi
    done
    echo "$least"
}

# A user with the whole record (one in a hundred has it).
user=$(cat "$(dirname "$(find "$work/hotel/database/habbos" -name credits.txt -print -quit)")/name.txt")
list_bytes=$("$hoteldb" --root "$work/hotel" users list | wc -c)
rooms_bytes=$("$hoteldb" --root "$work/hotel" rooms list | wc -c)

echo "Measuring ($rounds rounds each, the best counts)" >&2
start_ms=$(best sh -c "$HOTEL_SSH -p $port -- 127.0.0.1 true")
rtt=$((2 * delay))
row() {
    local name=$1 bytes=$2 trips=$3
    shift 3
    local here there
    here=$(best "$hoteldb" --root "$work/hotel" "$@")
    there=$(best "$hoteldb" --root "$url" "$@")
    local linked="-" goal="-"
    case $there in *[!0-9]*) ;; *) linked=$((there - start_ms)) ;; esac
    case $here in *[!0-9]*) ;; *) goal=$((here + trips * rtt + bytes / 10000)) ;; esac
    echo "| $name | $here | $there | $linked | $goal |"
}

echo "| hoteldb over ssh://, $users users and rooms, ${delay} ms each way | local (ms) | over the link (ms) | less the ssh session's start (ms) | goal: local + round trips + bytes at 10 MB/s (ms) |"
echo "|---|---:|---:|---:|---:|"
echo "| the ssh session's start alone (key exchange, authentication) | - | $start_ms | - | - |"
row "users list" "$list_bytes" 4 users list
row "rooms list" "$rooms_bytes" 4 rooms list
row "users show (one user's load)" 0 3 users show "$user"
row "users set credits (one user's save)" 0 3 users set "$user" credits 5
row "settings set port (a main-tab save)" 0 3 settings set port 30001

# The same through an sshfs mount over the same relay, where FUSE works here.
mkdir -p "$work/mnt"
if sshfs -o "ssh_command=ssh $options -o ProxyCommand=$work/relay" -p "$port" \
        "127.0.0.1:$work/hotel" "$work/mnt" 2>> "$work/errors.log"; then
    echo
    echo "| over an sshfs mount through the same relay | ms |"
    echo "|---|---:|"
    echo "| users list | $(best "$hoteldb" --root "$work/mnt" users list) |"
    echo "| rooms list | $(best "$hoteldb" --root "$work/mnt" rooms list) |"
    fusermount -u "$work/mnt"
else
    echo
    echo "No sshfs mount could be made here: $(tail -n 1 "$work/errors.log")"
fi
