/*
 * Checks and sends an opening order, and turns a refusal into an Error with a toast where it has a
 * text. placeOpenOrder validates the price, fills in stop points, builds the request and passes it
 * to registerAndSend; only an order that left is written to the trade log and gives back its
 * serial number. A missing database, presenter or trade log skips its own step, while a missing
 * socket refuses the order.
 */
#include "trade/place_open_order.h"

#include <algorithm>
#include <charconv>

#include "base/decimal.h"
#include "model/contract_model.h"
#include "model/data_cache.h"
#include "model/order_payloads.h"
#include "net/presenter.h"
#include "net/req_trade.h"
#include "net/service_links.h"
#include "net/socket.h"
#include "net/trade_log.h"
#include "net/trade_log_entries.h"
#include "shell/app_context.h"
#include "store/commodity_setting.h"
#include "trade/order_request.h"

namespace fc {
namespace {

constexpr std::string_view kErrorImage = "i.hud.error";

std::string_view errorText(OpenOrderError code) {
    switch (code) {
        case OpenOrderError::invalidPrice:
            return "价格无效";
        case OpenOrderError::tradeDisconnected:
            return "交易连接已断开，委托未发送";
        // The empty text tells refuseOrder to show no toast; the caller still gets the error with
        // its code.
        case OpenOrderError::noDirection:
        case OpenOrderError::repeated:
            return "";
    }
    return "";
}

// Digits with at most one inner dot: "3850.5" passes, while ".5", "3850.", "-1" and "1e3" do not.
// The emptiness test comes first because front() and back() need a character.
bool isPlainDecimalText(std::string_view text) {
    const auto dots = std::count(text.begin(), text.end(), '.');
    return !text.empty() && dots <= 1 && text.front() != '.' && text.back() != '.' &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

}  // namespace

// The result only borrows the context's objects, so the context must outlive it.
OpenOrderServices OpenOrderServices::of(AppContext& context) {
    return OpenOrderServices{TradeChannel{&context.hub(), &context.tradeSocket()}, &context.db(),
                             &context.quoteCache(), &context.tradeLog(), &context.presenter()};
}

Error makeError(OpenOrderError code) {
    return Error(std::string(kOpenOrderErrorDomain), static_cast<int>(code),
                 std::string(errorText(code)));
}

Error refuseOrder(OpenOrderError code, const OpenOrderServices& services) {
    auto error = makeError(code);
    if (services.presenter && !error.message.empty()) {
        services.presenter->imageToast(error.message, std::string(kErrorImage));
    }
    return error;
}

// True tells the caller to stop, the toast having been requested already.
bool refuseWhileTradeDisconnected(const OpenOrderServices& services) {
    if (services.channel.socket && services.channel.socket->isLive()) return false;
    (void)refuseOrder(OpenOrderError::tradeDisconnected, services);
    return true;
}

bool isValidLimitPrice(std::string_view price, const ContractModel& contract) {
    if (!isPlainDecimalText(price)) return false;
    const auto value = Decimal::parse(price);
    if (!value || value->isNaN() || !(*value > Decimal())) return false;
    const auto tick = Decimal::parse(contract.tickSize);
    // Without a usable tick size there is no grid to check against, so a positive price is enough.
    if (!tick || tick->isNaN() || !(*tick > Decimal())) return true;
    // The price must be a whole number of ticks: with tick 0.5, 3850.5 is 7701 ticks and passes,
    // 3850.3 is 7700.6 and fails.
    const Decimal ticks = *value / *tick;
    return !ticks.isNaN() && ticks == ticks.rounded(0, RoundingMode::towardZero);
}

std::optional<std::int64_t> lotsFromText(std::string_view text) {
    // std::from_chars takes a minus but no plus, so a plus is removed by hand. "+-2" is then
    // refused, as it would otherwise read as -2. Zero and negative counts are returned as numbers;
    // their range is for the caller to check.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "2x" is refused although it starts with a number, as is a
    // count too large for 64 bits.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

Result<std::string> placeOpenOrder(const ContractModel& contract, Direction direction,
                                   std::string_view price, std::int64_t volume,
                                   std::int64_t stopProfitLoss, std::int64_t stopLossPoint,
                                   std::int64_t stopProfitPoint,
                                   const std::shared_ptr<ResponseHandler>& handler,
                                   const OpenOrderServices& services) {
    // A market order skips the price check; orderPriceText later puts a cached price, or "0", in
    // place of the word.
    const bool market = price == kMarketPriceText;
    if (!market && !isValidLimitPrice(price, contract)) {
        return refuseOrder(OpenOrderError::invalidPrice, services);
    }

    // The commodity's own stop points, when its setting applies them, go with an order that
    // brings none of its own (the order forms list them in their question); stop points a form
    // shows and sends are sent as they are.
    const auto setting = services.db ? CommoditySetting::settingOf(contract, *services.db)
                                     : CommoditySetting::defaultSetting();
    // Each point is taken over only when positive. A setting with stop loss 10 and take profit 0
    // sends a stop loss of 10, leaves the caller's take profit and turns stopProfitLoss to 1; with
    // both at 0 the order stays as it came.
    if (setting.isApply && stopProfitLoss == 0) {
        if (setting.stopLossPoint > 0) stopLossPoint = setting.stopLossPoint;
        if (setting.takeProfitPoint > 0) stopProfitPoint = setting.takeProfitPoint;
        if (setting.stopLossPoint > 0 || setting.takeProfitPoint > 0) stopProfitLoss = 1;
    }

    auto request = makeTradeRequest(
        TradeCode::placeOrder,
        PlaceOrderPayload(contract.contractCode, direction, OpenOffset::open,
                          orderPriceText(price, contract.contractCode, services), volume,
                          market ? PriceType::marketPrice : PriceType::limitPrice, stopProfitLoss,
                          stopLossPoint, stopProfitPoint));
    // A repeated order ends here without a toast, as its error has no text; registerAndSend has
    // logged it.
    if (const auto refused = registerAndSend(request, handler, services)) {
        return refuseOrder(*refused, services);
    }
    if (services.tradeLog) trade_log::logOpen(request.data, *services.tradeLog);
    // The server's answer carries this serial number, so the caller can match the two.
    return request.serialNum;
}

}  // namespace fc
