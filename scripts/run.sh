#!/usr/bin/env bash
# Runs the app against the demo broker on this machine: installs what is missing, builds the
# release preset when needed, starts fc-broker with TLS on a free 127.0.0.1 port, starts the app
# in a phone-sized window pointed at it, and stops the broker when the app quits.
#
#   scripts/run.sh                  on a desktop (DISPLAY or WAYLAND_DISPLAY set)
#   scripts/run.sh --headless       without a display: the app renders off screen until Ctrl-C
#   scripts/run.sh --start-at-open  a moving market at any hour: the broker's market starts at
#                                   the commodity futures' next opening (at once while they trade)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

headless=0
broker_args=(--tls)
for arg in "$@"; do
    case "$arg" in
        --headless) headless=1 ;;
        --start-at-open) broker_args+=(--start-at-open) ;;
        -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "run.sh: unknown option $arg (try --help)" >&2; exit 2 ;;
    esac
done
if [[ $headless == 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are empty)." >&2
    echo "Run it from a desktop session, or use scripts/run.sh --headless." >&2
    exit 3
fi

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target fc-client fc-broker

# The app's data under the user's data home; the broker's files beside it.
data_home="${XDG_DATA_HOME:-$HOME/.local/share}/futures-client"
broker_dir="$data_home/demo-broker"
mkdir -p "$data_home" "$broker_dir"
chmod 700 "$data_home" "$broker_dir"

# The pass phrase of the configuration file: made once, kept only in a file of the user's own.
phrase_file="$broker_dir/passphrase"
if [[ ! -s "$phrase_file" ]]; then
    (umask 077; head -c 8 /dev/urandom | od -An -tu1 | tr -dc '0-9' | cut -c1-16 >"$phrase_file")
fi

# The broker's output (the demo accounts' passwords; never the pass phrase, which the broker does
# not print when it is given one) goes to a file of the user's own.
broker_log="$broker_dir/broker.out"
(umask 077; : >"$broker_log")
chmod 600 "$broker_log"  # also one made readable by others by an earlier run
(umask 077; cd "$broker_dir" && FC_CONFIG_PASSPHRASE="$(cat "$phrase_file")" \
    exec "$root/build/release/tools/broker/fc-broker" "${broker_args[@]}") \
    >"$broker_log" 2>&1 &
broker_pid=$!
stop_broker() { kill "$broker_pid" 2>/dev/null || true; wait "$broker_pid" 2>/dev/null || true; }
trap stop_broker EXIT INT TERM

# Wait for the broker to print where it listens.
for _ in $(seq 1 100); do
    grep -q '^FC_TRUSTED_CA_FILE=' "$broker_log" 2>/dev/null && break
    if ! kill -0 "$broker_pid" 2>/dev/null; then
        echo "run.sh: fc-broker did not start:" >&2
        cat "$broker_log" >&2
        exit 1
    fi
    sleep 0.1
done
config_url=$(sed -n 's/^FC_CONFIG_URL=//p' "$broker_log")
ca_file=$(sed -n 's/^FC_TRUSTED_CA_FILE=//p' "$broker_log")
if [[ -z "$config_url" || -z "$ca_file" ]]; then
    echo "run.sh: fc-broker gave no configuration URL:" >&2
    cat "$broker_log" >&2
    exit 1
fi

echo "Demo broker at ${config_url%/*}"
grep '^demo account' "$broker_log" || true
echo "(log in with one of the accounts above; the captcha is shown on the login screen)"

client_args=(--config-url "$config_url" --passphrase-file "$phrase_file" --trusted-ca "$ca_file"
             --home "$data_home")
if [[ $headless == 1 ]]; then
    client_args+=(--platform offscreen)
fi
"$root/build/release/src/client/fc-client" "${client_args[@]}"
