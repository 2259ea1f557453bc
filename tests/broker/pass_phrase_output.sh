#!/bin/sh
# Runs fc-broker twice and reads what it prints: a pass phrase given in the environment is never
# printed (scripts/run.sh keeps the output in a log file); a fresh one is, for the user to give
# the app.
#
#   pass_phrase_output.sh <fc-broker>
set -eu
broker="$1"
dir=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT

# Starts the broker in $dir with the pass phrase $1 (empty: none given) and waits until it has
# printed its settings and accounts to $dir/out.
run_broker() {
    # Emptied here first: the loop below must not read the previous run's output before the
    # new broker's shell has truncated the file.
    : >"$dir/out"
    (cd "$dir" && FC_CONFIG_PASSPHRASE="$1" exec "$broker") >"$dir/out" 2>&1 &
    pid=$!
    until grep -q '^demo account' "$dir/out"; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "fc-broker ended early:"; cat "$dir/out"; exit 1
        fi
        sleep 0.1
    done
    kill "$pid"; wait "$pid" 2>/dev/null || true
    pid=
}

phrase=given-pass-phrase-5e1d
run_broker "$phrase"
grep -q '^FC_CONFIG_URL=' "$dir/out"
if grep -q "$phrase" "$dir/out"; then
    echo "the given pass phrase was printed:"; cat "$dir/out"; exit 1
fi

run_broker ""
grep -Eq '^FC_CONFIG_PASSPHRASE=[0-9a-f]{16,}$' "$dir/out" || {
    echo "a fresh pass phrase was not printed:"; cat "$dir/out"; exit 1
}
echo "ok"
