/*
 * Translates the trade socket's operation codes to and from their wire text and titles them for
 * the log. Both wire directions rely on the WireValues table in the header; the list and the
 * titles are kept apart from it, so a new code must be added to those as well.
 */
#include "net/trade_code.h"

namespace fc {

const std::array<TradeCode, 11>& allTradeCodes() {
    static constexpr std::array<TradeCode, 11> all{
        TradeCode::subAccount,      TradeCode::placeOrder,
        TradeCode::cancelOrder,     TradeCode::closeSpecifiedPosition,
        TradeCode::intradayOrders,  TradeCode::positions,
        TradeCode::dealsInfo,       TradeCode::conditionOrders,
        TradeCode::stopLossOrders,  TradeCode::userMessages,
        TradeCode::updateContracts,
    };
    return all;
}

std::string_view rawValue(TradeCode code) {
    return json::toWire(code);
}

std::optional<TradeCode> tradeCodeFromRaw(std::string_view raw) {
    return json::fromWire<TradeCode>(raw);
}

std::string_view title(TradeCode code) {
    // Without a default branch, a compiler that checks switches over enumerations can point out a
    // code that has no title; the empty text at the end is for a value outside the enumeration.
    switch (code) {
        case TradeCode::subAccount:
            return "风控端子账号";
        case TradeCode::placeOrder:
            return "委托下单";
        case TradeCode::cancelOrder:
            return "委托撤单";
        case TradeCode::closeSpecifiedPosition:
            return "平指定仓";
        case TradeCode::intradayOrders:
            return "当日委托";
        case TradeCode::positions:
            return "持仓";
        case TradeCode::dealsInfo:
            return "成交";
        case TradeCode::conditionOrders:
            return "条件单";
        case TradeCode::stopLossOrders:
            return "止盈止损单";
        case TradeCode::userMessages:
            return "用户消息";
        case TradeCode::updateContracts:
            return "需更新合约列表";
    }
    return {};
}

}  // namespace fc
