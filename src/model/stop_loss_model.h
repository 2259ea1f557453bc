#pragma once

#include <cstdint>
#include <string>

#include "model/trade_enums.h"

namespace fc {

// The stop-loss / take-profit settings the per-position stop-loss screen edits and sends. The
// price texts are as typed: "" or "0" for a price that is not set.
class StopLossModel {
public:
    std::int64_t precision = 0;  // the contract's number of decimals
    std::int64_t volume = 0;
    std::string stopLossPrice;
    std::string takeProfitPrice;
    std::string floatLoss;
    TradeTimeCondition timeCondition = TradeTimeCondition::tradingDay;
};

}  // namespace fc
