/*
 * Works out what a position gains or loses at a given price, as display text plus a sign. All
 * paths end in floatingProfit: the tick-based functions first turn a distance in ticks into a
 * target price, and profitAtPrice then packs the contract's values into a temporary position. No
 * state is kept, and an empty result from any step is passed up to the caller unchanged.
 */
#include "store/app_provider.h"

#include <cmath>

#include "intl/number_text.h"

namespace fc {

namespace {

// Moves the open price by a number of ticks and values the position there. With a tick of 0.5 and
// 10 ticks, a buy opened at 3500 gets the target 3495 toward the loss and 3505 toward the profit;
// for a sell the two swap.
std::optional<ProfitResult> atTickOffset(const ContractModel& contract,
                                         std::optional<Direction> direction,
                                         std::string_view openPrice, std::int64_t ticks,
                                         std::int64_t volume, bool towardLoss) {
    const Decimal tickDecimal = makeDecimalNumber(contract.tickSize);
    if (tickDecimal.isNaN()) return std::nullopt;
    const double tick = tickDecimal.toDouble();
    // Written as a negation so that a NaN is refused as well as zero and negative ticks.
    if (!(tick > 0)) return std::nullopt;
    const double open = doubleFromText(openPrice);
    const double offset = tick * static_cast<double>(ticks);
    // A missing direction is unequal to buy and so counts as a sell, as it does in floatingProfit.
    const bool buy = direction == Direction::buy;
    // A stop-loss lies below a buy's open price and above a sell's; a take-profit the opposite.
    const double target = (buy == towardLoss) ? open - offset : open + offset;
    // Rounding to 8 places drops the noise of binary arithmetic, such as 0.30000000000000004 for 3
    // ticks of 0.1, before the exact decimals take over.
    const auto openText = Decimal::fromDouble(open).rounded(8).toString();
    const auto targetText = Decimal::fromDouble(target).rounded(8).toString();
    return AppProvider::profitAtPrice(contract, direction, openText, targetText, volume);
}

}  // namespace

std::optional<ProfitResult> AppProvider::floatingProfit(const RspPosition& position,
                                                        const Decimal& price, std::int64_t volume) {
    const Decimal open = makeDecimalNumber(position.tradePrice);
    const Decimal multiple = makeDecimalNumber(position.contractMultiple);
    // The lots come from the argument; position.volume is not read here.
    const Decimal lots = Decimal::fromInt(volume);
    if (price.isNaN() || open.isNaN() || multiple.isNaN()) return std::nullopt;
    // An open price of 0 has no ratio; the result is left out rather than divided by zero.
    if (open.isZero()) return std::nullopt;
    // A buy opened at 3500 and valued at 3510 with 2 lots and a multiple of 10 has a difference of
    // 10, an amount of 200 and a ratio of 10 / 3500, shown as "0.29%".
    const Decimal diff = position.direction == Direction::buy ? price - open : open - price;
    const Decimal amount = diff * lots * multiple;
    const Decimal ratio = diff / open;
    ProfitResult result;
    result.amountText = amount.rounded(2).toString();
    result.ratioText = formatNumber((ratio * Decimal::fromInt(100)).rounded(2), 2, 2) + "%";
    // The sign is taken from the unrounded amount, so a loss of 0.004 is still ascending although
    // its text rounds to zero.
    result.sign = amount.isZero()       ? ComparisonResult::same
                  : amount.isNegative() ? ComparisonResult::ascending
                                        : ComparisonResult::descending;
    return result;
}

std::optional<ProfitResult> AppProvider::profitAtPrice(const ContractModel& contract,
                                                       std::optional<Direction> direction,
                                                       std::string_view openPrice,
                                                       std::string_view targetPrice,
                                                       std::int64_t volume) {
    RspPosition position;
    position.tradePrice = std::string(openPrice);
    position.volume = volume;
    position.direction = direction;
    position.contractMultiple = Decimal::fromDouble(contract.multiple).rounded(8).toString();
    return floatingProfit(position, makeDecimalNumber(targetPrice), volume);
}

std::optional<ProfitResult> AppProvider::stopLossPrice(const ContractModel& contract,
                                                       std::optional<Direction> direction,
                                                       std::string_view openPrice,
                                                       std::int64_t ticks, std::int64_t volume) {
    return atTickOffset(contract, direction, openPrice, ticks, volume, true);
}

std::optional<ProfitResult> AppProvider::takeProfitPrice(const ContractModel& contract,
                                                         std::optional<Direction> direction,
                                                         std::string_view openPrice,
                                                         std::int64_t ticks, std::int64_t volume) {
    return atTickOffset(contract, direction, openPrice, ticks, volume, false);
}

}  // namespace fc
