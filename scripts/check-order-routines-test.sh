#!/usr/bin/env bash
# Checks scripts/check-order-routines.sh itself: in a scratch tree holding the order routines'
# own files, the clean forms pass, and each send or order made outside them must make the check
# fail.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/check-order-routines.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# plant FILE TEXT: a scratch tree of the routines' files and TEXT in src/FILE.
plant() {
    rm -rf "$scratch/src"
    mkdir -p "$scratch/src/trade" "$scratch/src/net" "$scratch/src/store"
    # Where orders are made and sent, and their answers read: never a failure.
    echo 'return sendJson(json::encode(request)); // bool sendTradeRequest(const ReqTrade<P>& r) {' \
        >"$scratch/src/net/socket.h"
    echo 'if (!services.channel.socket->sendTradeRequest(request)) return std::nullopt;' \
        >"$scratch/src/trade/order_request.h"
    echo 'auto r = makeTradeRequest(TradeCode::cancelOrder, CancelOrderPayload{{id}});' \
        >"$scratch/src/trade/close_position.cpp"
    echo 'auto r = makeTradeRequest(TradeCode::placeOrder, payload);' \
        >"$scratch/src/trade/place_open_order.cpp"
    echo 'if (socket) socket->sendTradeRequest(request);' >"$scratch/src/store/trade_channel.cpp"
    echo 'std::pair{fc::TradeCode::cancelOrder, "2501"},' >"$scratch/src/net/trade_code.h"
    echo 'for (auto c : {TradeCode::placeOrder, TradeCode::cancelOrder}) hub.add(c, h);' \
        >"$scratch/src/net/order_msg_handler.cpp"
    mkdir -p "$(dirname "$scratch/src/$1")"
    printf '%s\n' "$2" >"$scratch/src/$1"
}

failures=0
clean=(
    'trade/trade_actions.cpp|closePosition(services_, *position, lots, onError);'
    'trade/trade_actions.cpp|// socket->sendTradeRequest(cancel) would pass the order guard by'
    'trade/trade_actions.cpp|sendCancelOrder(services_, order, done);'
    'store/positions.cpp|channel_.query(listener_, TradeCode::positions);'
    'trade/trade_vc.cpp|label->setText(QStringLiteral("25001"));'
)
for entry in "${clean[@]}"; do
    plant "${entry%%|*}" "${entry#*|}"
    if ! "$check" "$scratch" >/dev/null 2>&1; then
        echo "order routines self-test: a clean form fails the check: ${entry#*|}" >&2
        failures=$((failures + 1))
    fi
done

forms=(
    'trade/trade_actions.cpp|socket->sendTradeRequest(makeTradeRequest(TradeCode::cancelOrder, p));'
    'trade/trade_actions.cpp|services_.channel.socket->sendTradeRequest(request);'
    'trade/trade_actions.cpp|trade . sendTradeRequest (request);'
    $'trade/trade_row_menus.cpp|auto r = makeTradeRequest(\n    TradeCode::closeSpecifiedPosition, close);'
    'trade/trade_row_menus.cpp|channel.query(listener, TradeCode :: placeOrder);'
    'stoploss/row_actions.cpp|auto code = tradeCodeFromRaw("2501");'
    'newfeature/button_vc.h|void tap() { socket_->sendTradeRequest(order_); }'
    'trade/trade_actions.cpp|registerAndSend(request, handler, services_);'
    'store/trade_channel.cpp|auto request = makeTradeRequest(TradeCode::cancelOrder, EmptyModel{});'
)
for form in "${forms[@]}"; do
    plant "${form%%|*}" "${form#*|}"
    # Caught: the check fails and names the planted file's line.
    if output=$("$check" "$scratch" 2>/dev/null) || ! grep -q "^src/${form%%|*}:" <<<"$output"; then
        echo "order routines self-test: not caught: ${form#*|}" >&2
        failures=$((failures + 1))
    fi
done

if ((failures > 0)); then exit 1; fi
echo "order routines self-test: ${#forms[@]} planted forms caught, ${#clean[@]} clean forms pass"
