#include "store/trade_channel.h"

#include "net/req_trade.h"
#include "net/response.h"

namespace fc {

std::string TradeChannel::query(const std::shared_ptr<ResponseHandler>& listener,
                                TradeCode code) const {
    if (hub && listener) hub->addResponseHandler(code, listener);
    auto request = makeTradeRequest(code, EmptyModel{});
    if (socket) socket->sendTradeRequest(request);
    return request.serialNum;
}

}  // namespace fc
