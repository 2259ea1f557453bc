#pragma once

// What the order routines (place_open_order.h, close_position.h) share in sending: the price a
// request carries, the registering and sending itself, and the order guard every order passes.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/data_cache.h"
#include "model/order_payloads.h"
#include "net/data_dispatcher.h"
#include "net/order_guard.h"
#include "net/req_trade.h"
#include "net/service_links.h"
#include "trade/place_open_order.h"

namespace fc {

// The price text a request for `contractCode` carries: the given price, or for "市价" the last
// cached price of the contract ("0" without one).
inline std::string orderPriceText(std::string_view price, const std::string& contractCode,
                                  const OpenOrderServices& services) {
    if (price != kMarketPriceText) return std::string(price);
    return services.quotes ? marketPriceText(contractCode, *services.quotes) : std::string("0");
}

// The intent of an order, as the order guard (net/order_guard.h) tells intents apart: what the
// person asked for without the price, which a quote may have moved between two taps; its tap
// without the lots either.
OrderGuard::Intent orderIntent(TradeCode code, const PlaceOrderPayload& order);
OrderGuard::Intent orderIntent(TradeCode code, const CloseSpecifiedPositionPayload& close);
OrderGuard::Intent orderIntent(TradeCode code, const CancelOrderPayload& cancel);

// Writes the log line of an order the guard held back.
void logHeldOrder(const std::string& intent);

// Registers `handler` for the request's trade code, then sends the request; nothing when the
// frame left, or why it did not. An order of an intent the hub's order guard holds (one sent a
// moment ago, or still unanswered) does not leave (`repeated`); one that left holds its intent.
// Registered first, so that no answer comes before its listener. An order leaves only on a live
// link, never on one the user is not told as connected.
// `tap`, when given, is the intent's tap instead of the one the request makes (a close is told
// apart by its contract: a double tap may reach the next position once the first is closed).
template <class Payload>
std::optional<OpenOrderError> registerAndSend(const ReqTrade<Payload>& request,
                                              const std::shared_ptr<ResponseHandler>& handler,
                                              const OpenOrderServices& services,
                                              std::string tap = {}) {
    // A link that is down is told first: the person learns why nothing leaves.
    if (!services.channel.socket || !services.channel.socket->isLive()) {
        return OpenOrderError::tradeDisconnected;
    }
    OrderGuard* guard = services.channel.hub ? &services.channel.hub->orderGuard() : nullptr;
    OrderGuard::Intent intent = orderIntent(request.code, request.data);
    if (!tap.empty()) intent.tap = std::move(tap);
    if (guard && !guard->admits(intent)) {
        logHeldOrder(intent.order);
        return OpenOrderError::repeated;
    }
    if (services.channel.hub && handler) {
        services.channel.hub->addResponseHandler(request.code, handler);
    }
    if (!services.channel.socket->sendTradeRequest(request)) {
        return OpenOrderError::tradeDisconnected;
    }
    if (guard) guard->sent(std::move(intent), request.serialNum);
    return std::nullopt;
}

}  // namespace fc
