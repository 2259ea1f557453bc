#include "trade/close_position.h"

#include "model/contract_model.h"
#include "model/data_cache.h"
#include "model/order.h"
#include "model/order_payloads.h"
#include "model/position.h"
#include "net/req_trade.h"
#include "net/service_links.h"
#include "net/trade_log.h"
#include "net/trade_log_entries.h"
#include "trade/order_request.h"

namespace fc {
namespace {

bool isAcceptedClosePrice(std::string_view price, const std::string& contractCode,
                          const OpenOrderServices& services) {
    const auto contract =
        services.db ? ContractModel::findByCode(contractCode, *services.db) : nullptr;
    return isValidLimitPrice(price, contract ? *contract : ContractModel{});
}

// A close's tap for the order guard: its contract. A second tap on a close may reach another
// position of the contract once the first is closed (the quick-order strip closes the first it
// holds, of either side).
std::string closeTap(const RspPosition& position) {
    return "close|" + position.contractCode;
}

}  // namespace

Result<std::string> closePosition(const RspPosition& position, std::string_view price,
                                  std::int64_t volume,
                                  const std::shared_ptr<ResponseHandler>& handler,
                                  const OpenOrderServices& services) {
    const bool market = price == kMarketPriceText;
    const bool single = !position.positionId.empty();
    if (!single && !position.direction) return makeError(OpenOrderError::noDirection);
    if (!market && !isAcceptedClosePrice(price, position.contractCode, services)) {
        return refuseOrder(OpenOrderError::invalidPrice, services);
    }

    const auto priceType = market ? PriceType::marketPrice : PriceType::limitPrice;
    std::string priceText = orderPriceText(price, position.contractCode, services);

    std::string serial;
    std::optional<OpenOrderError> refused;
    if (single) {
        auto request =
            makeTradeRequest(TradeCode::closeSpecifiedPosition,
                             CloseSpecifiedPositionPayload{
                                 position.positionId, std::move(priceText), priceType, volume});
        serial = request.serialNum;
        refused = registerAndSend(request, handler, services, closeTap(position));
    } else {
        const auto opposite =
            *position.direction == Direction::buy ? Direction::sell : Direction::buy;
        auto request =
            makeTradeRequest(TradeCode::placeOrder,
                             PlaceOrderPayload(position.contractCode, opposite, OpenOffset::close,
                                               std::move(priceText), volume, priceType, 0, 0, 0));
        serial = request.serialNum;
        refused = registerAndSend(request, handler, services, closeTap(position));
    }
    if (refused) return refuseOrder(*refused, services);
    if (services.tradeLog) trade_log::logClose(position, volume, price, *services.tradeLog);
    return serial;
}

Result<std::string> sendCancelOrder(const RspOrder& order,
                                    const std::shared_ptr<ResponseHandler>& handler,
                                    const OpenOrderServices& services) {
    auto request = makeTradeRequest(TradeCode::cancelOrder, CancelOrderPayload{{order.delegateId}});
    if (const auto refused = registerAndSend(request, handler, services)) {
        return refuseOrder(*refused, services);
    }
    if (services.tradeLog) trade_log::logCancel(order, *services.tradeLog);
    return request.serialNum;
}

}  // namespace fc
