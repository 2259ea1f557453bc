/*
 * Builds the texts by which the order guard recognizes a repeated order, and logs one it held
 * back. Each text starts with the trade code and joins the order's fields with '|'.
 */
#include "trade/order_request.h"

#include <type_traits>

#include "base/json_codec.h"
#include "log/log.h"
#include "net/trade_code.h"

namespace fc {
namespace {

// The wire value of an enumeration as text, whether the wire holds a text or a number.
template <class E>
std::string wireText(E value) {
    const auto wire = json::toWire(value);
    // Decided at compile time, since neither branch would compile for the other kind of wire
    // value.
    if constexpr (std::is_arithmetic_v<decltype(wire)>) {
        return std::to_string(wire);
    } else {
        return std::string(wire);
    }
}

}  // namespace

OrderGuard::Intent orderIntent(TradeCode code, const PlaceOrderPayload& order) {
    std::string tap(rawValue(code));
    for (const std::string& part :
         {order.contractId, wireText(order.direction), wireText(order.openOffset)}) {
        tap += '|' + part;
    }
    // The whole text extends the tap: for 2 lots without stop points it adds "|2|0|0|0". Orders
    // that differ only in lots or stops therefore share a tap but not an intent.
    std::string whole = tap;
    for (const std::string& part :
         {std::to_string(order.volume), std::to_string(order.stopProfitLoss),
          std::to_string(order.stopLossPoint), std::to_string(order.stopProfitPoint)}) {
        whole += '|' + part;
    }
    return {std::move(whole), std::move(tap)};
}

OrderGuard::Intent orderIntent(TradeCode code, const CloseSpecifiedPositionPayload& close) {
    std::string tap = std::string(rawValue(code)) + '|' + close.positionId;
    return {tap + '|' + std::to_string(close.volume), tap};
}

// A cancel has no lots, so both texts are the same. The ids count in list order.
OrderGuard::Intent orderIntent(TradeCode code, const CancelOrderPayload& cancel) {
    std::string intent(rawValue(code));
    for (const auto& id : cancel.delegateIdList) intent += '|' + id;
    return {intent, intent};
}

void logHeldOrder(const std::string& intent) {
    Log::info("委托 - 同一委托刚发出或未得到应答，未再发送: " + intent);
}

}  // namespace fc
