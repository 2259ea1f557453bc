#!/bin/sh
# Runs fc-broker with clock rates it does not take: each is refused at once, with the line that
# says what --speed takes, and the broker does not start.
#
#   speed_refusal.sh <fc-broker>
set -eu
broker="$1"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for rate in 0x10 1e-300 0 3601 -1 inf; do
    status=0
    # A broker that takes the rate runs until the time is up.
    timeout 30 "$broker" --speed "$rate" >"$out" 2>&1 || status=$?
    if [ "$status" -ne 2 ] || ! grep -q -- '--speed takes a plain decimal' "$out" ||
        grep -q '^FC_CONFIG_URL=' "$out"; then
        echo "--speed $rate: status $status, printed:"; cat "$out"; exit 1
    fi
done
echo "ok"
