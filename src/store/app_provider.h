#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/decimal.h"
#include "model/contract_model.h"
#include "model/position.h"
#include "model/trade_enums.h"

namespace fc {

// The comparison of an amount with zero.
enum class ComparisonResult { ascending, same, descending };

// What a position gains or loses at a price.
struct ProfitResult {
    std::string ratioText;   // the change against the open price in percent: "0.29%"
    std::string amountText;  // the money, 2 places at most: "200", "-37.5"
    ComparisonResult sign = ComparisonResult::same;  // ascending: loss; descending: profit

    friend bool operator==(const ProfitResult&, const ProfitResult&) = default;
};

// The money calculations of the stop-loss and take-profit screens, with exact decimals.
struct AppProvider {
    // The floating result of `position` at `price` for `volume` lots; nothing when a number is
    // missing or when the open price is 0 (no ratio can be given).
    static std::optional<ProfitResult> floatingProfit(const RspPosition& position,
                                                      const Decimal& price, std::int64_t volume);
    // The result of a position opened at `openPrice` closed at `targetPrice`.
    static std::optional<ProfitResult> profitAtPrice(const ContractModel& contract,
                                                     std::optional<Direction> direction,
                                                     std::string_view openPrice,
                                                     std::string_view targetPrice,
                                                     std::int64_t volume);
    // The result when a stop-loss (take-profit) `ticks` ticks away from the open price fires;
    // nothing when the contract's tick is not a positive number.
    static std::optional<ProfitResult> stopLossPrice(const ContractModel& contract,
                                                     std::optional<Direction> direction,
                                                     std::string_view openPrice, std::int64_t ticks,
                                                     std::int64_t volume);
    static std::optional<ProfitResult> takeProfitPrice(const ContractModel& contract,
                                                       std::optional<Direction> direction,
                                                       std::string_view openPrice,
                                                       std::int64_t ticks, std::int64_t volume);
};

}  // namespace fc
