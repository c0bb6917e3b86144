#!/usr/bin/env bash
# scripts/db start with a saved port that another program holds: the next free port is taken and
# the connection file is written with it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
held=$(sed -n 's/^port=//p' "${VRN_CONNECTION_FILE:?set to the test server connection file}")
[ -n "$held" ] || { echo "no port in $VRN_CONNECTION_FILE" >&2; exit 1; }

export VRN_DB_DIR
VRN_DB_DIR=$(mktemp -d /tmp/vrn-port-test.XXXXXX)
export VRN_CONNECTION_FILE=$VRN_DB_DIR/connection.ini
unset VRN_DB_PORT
trap '"$root/scripts/db" stop > /dev/null || true; rm -rf "$VRN_DB_DIR"' EXIT
# A port saved by an earlier start, now held by the test server.
mkdir -p "$VRN_DB_DIR"
echo "$held" > "$VRN_DB_DIR/port"

timeout 120 "$root/scripts/db" start
port=$(cat "$VRN_DB_DIR/port")
[ "$port" -gt "$held" ] || { echo "port $port was not moved past the held $held" >&2; exit 1; }
grep -qx "port=$port" "$VRN_CONNECTION_FILE" || { echo "connection file not rewritten" >&2; cat "$VRN_CONNECTION_FILE" >&2; exit 1; }
mariadb --defaults-extra-file="$VRN_DB_DIR/client.cnf" --protocol=tcp -h 127.0.0.1 -P "$port" -N -e "SELECT 1" | grep -qx 1
echo "moved from $held to $port"
