#pragma once

// What the order routines (place_open_order.h, close_position.h) share in sending: the price a
// request carries and the registering and sending itself.

#include <memory>
#include <string>
#include <string_view>

#include "model/data_cache.h"
#include "model/order_payloads.h"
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

// Registers `handler` for the request's trade code, then sends the request; whether the frame
// left. Registered first, so that no answer comes before its listener. An order leaves only on a
// live link, never on one the user is not told as connected.
template <class Payload>
bool registerAndSend(const ReqTrade<Payload>& request,
                     const std::shared_ptr<ResponseHandler>& handler,
                     const OpenOrderServices& services) {
    if (services.channel.hub && handler) {
        services.channel.hub->addResponseHandler(request.code, handler);
    }
    return services.channel.socket && services.channel.socket->isLive() &&
           services.channel.socket->sendTradeRequest(request);
}

}  // namespace fc
