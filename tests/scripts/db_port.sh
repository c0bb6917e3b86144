#!/usr/bin/env bash
# scripts/db start with a saved port that another program holds, and the port after it bound by a
# socket that does not listen (as another connection's own end would be): the next port the server
# can bind is taken and the connection file is written with it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
held=$(sed -n 's/^port=//p' "${VRN_CONNECTION_FILE:?set to the test server connection file}")
[ -n "$held" ] || { echo "no port in $VRN_CONNECTION_FILE" >&2; exit 1; }

export VRN_DB_DIR
VRN_DB_DIR=$(mktemp -d /tmp/vrn-port-test.XXXXXX)
export VRN_CONNECTION_FILE=$VRN_DB_DIR/connection.ini
unset VRN_DB_PORT
holder=
trap '"$root/scripts/db" stop > /dev/null || true; [ -z "$holder" ] || kill "$holder" 2>/dev/null; rm -rf "$VRN_DB_DIR"' EXIT
# A port saved by an earlier start, now held by the test server.
mkdir -p "$VRN_DB_DIR"
echo "$held" > "$VRN_DB_DIR/port"
bound=$((held + 1))
perl -MSocket -e '
    socket(my $s, PF_INET, SOCK_STREAM, 0) or die "socket: $!";
    bind($s, sockaddr_in($ARGV[0], inet_aton("127.0.0.1"))) or die "bind $ARGV[0]: $!";
    open(my $f, ">", $ARGV[1]) or die; close $f;
    sleep 300;' "$bound" "$VRN_DB_DIR/bound" &
holder=$!
for _ in $(seq 1 100); do [ -f "$VRN_DB_DIR/bound" ] && break; sleep 0.05; done
[ -f "$VRN_DB_DIR/bound" ] || { echo "could not bind $bound for the test" >&2; exit 1; }

timeout 120 "$root/scripts/db" start
port=$(cat "$VRN_DB_DIR/port")
[ "$port" -gt "$bound" ] || { echo "port $port was not moved past the held $held and the bound $bound" >&2; exit 1; }
grep -qx "port=$port" "$VRN_CONNECTION_FILE" || { echo "connection file not rewritten" >&2; cat "$VRN_CONNECTION_FILE" >&2; exit 1; }
mariadb --defaults-extra-file="$VRN_DB_DIR/client.cnf" --protocol=tcp -h 127.0.0.1 -P "$port" -N -e "SELECT 1" | grep -qx 1
echo "moved from $held to $port"
