#!/usr/bin/env bash
# Fails when code outside the order routines can send an order, a close or a cancel on the trade
# socket. Every one of them leaves through the routines (trade/place_open_order.h,
# trade/close_position.h) and their one send (registerAndSend of trade/order_request.h), where
# the order guard holds a second tap and the once-per-tap census finds each control that reaches
# them; a send written anywhere else would be unguarded and unseen. So, under src/:
#   - `sendTradeRequest(` is called only by the order routines' send and by the trade channel's
#     queries (store/trade_channel.cpp, whose requests carry no order);
#   - that send, `registerAndSend(`, only by the routines;
#   - the order codes (`TradeCode::placeOrder`, `cancelOrder`, `closeSpecifiedPosition`) are
#     named only where the routines make their requests, and where the connection layer reads
#     their answers;
#   - their wire values ("2500", "2501", "2502") only in the code table.
# It prints every offending line.
#
# Usage: check-order-routines.sh [ROOT] checks ROOT/src (default: this repository's);
# scripts/check-order-routines-test.sh plants each form in a scratch tree and checks it fails.
set -euo pipefail
source "$(dirname "$0")/lib/source-folders.sh"
cd "${1:-$(dirname "$0")/..}"

# Where a trade request leaves: the socket's own definition, the routines' send, the queries.
sending=(src/net/socket.h src/trade/order_request.h src/store/trade_channel.cpp)
# Where the routines' send is called: its header and the routines.
routines=(src/trade/order_request.h src/trade/place_open_order.cpp src/trade/close_position.cpp)
# Where the order codes are named: the code table, the routines' requests, the readers of their
# answers.
naming_codes=(src/net/trade_code.h src/net/trade_code.cpp src/trade/place_open_order.cpp
    src/trade/close_position.cpp src/net/order_msg_handler.cpp src/net/trade_data_handler.cpp)
# Where their wire values are written.
naming_wire=(src/net/trade_code.h src/net/trade_code.cpp)

send_pattern='\bsendTradeRequest[[:space:]]*\('
routine_send_pattern='\bregisterAndSend[[:space:]]*\('
code_pattern='\bTradeCode[[:space:]]*::[[:space:]]*(placeOrder|cancelOrder|closeSpecifiedPosition)\b'
wire_pattern='"(2500|2501|2502)"'

# offending PATTERN ALLOWED...: the lines under src/ whose code (without its // comment) matches
# PATTERN, in files not ALLOWED.
offending() {
    local pattern=$1
    shift
    local file
    while IFS= read -r file; do
        is_listed "$file" "$@" && continue
        awk -v file="$file" -v pattern="$pattern" '
            { code = $0; sub(/\/\/.*$/, "", code) }
            code ~ pattern { print file ":" FNR ":" $0 }
        ' "$file"
    done < <(grep -rlE --include='*.h' --include='*.cpp' "$pattern" src | sort || true)
}

# awk's regular expressions know no \b: a word boundary is a character that is no word's.
awk_word() { sed -E 's/\\b/(^|[^A-Za-z0-9_])/; s/\\b$/([^A-Za-z0-9_]|$)/; s/\\b//g' <<<"$1"; }

found=""
found+=$(offending "$(awk_word "$send_pattern")" "${sending[@]}")
found+=$'\n'$(offending "$(awk_word "$routine_send_pattern")" "${routines[@]}")
found+=$'\n'$(offending "$(awk_word "$code_pattern")" "${naming_codes[@]}")
found+=$'\n'$(offending "$wire_pattern" "${naming_wire[@]}")
found=$(grep -v '^$' <<<"$found" | awk '!seen[$0]++' || true)

if [[ -n $found ]]; then
    printf '%s\n' "$found"
    echo "order routines: the lines above send or make an order, a close or a cancel outside" \
        "the order routines; place it through placeOpenOrder, closePosition or sendCancelOrder" \
        "(trade/place_open_order.h, trade/close_position.h)" >&2
    exit 1
fi
echo "order routines: every order, close and cancel leaves through the order routines"
