/*
 * Checks the profit estimates of AppProvider, which need only a contract's tick size and multiple,
 * a direction, prices as text and a lot count. One table holds every case: its calls run while the
 * table is built, and a loop then compares each result with the expected one. An input that allows
 * no calculation is expected to give no result rather than a zero.
 */
#include "store/app_provider.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

// The tick size is text, so a case can also pass an empty one.
ContractModel contract(const char* tick, double multiple) {
    ContractModel c;
    c.tickSize = tick;
    c.multiple = multiple;
    return c;
}

TEST(AppProviderTest, ProfitsAtPricesAndTickOffsets) {
    using C = ComparisonResult;
    const auto cl = contract("1", 10);
    struct Case {
        std::optional<ProfitResult> result;
        std::optional<ProfitResult> expected;
        const char* what;
    };
    // The first row: (3510 - 3500) * 2 lots * multiple 10 = 200, and 10 / 3500 rounds to 0.29%.
    // The offset rows first turn ticks into a price distance, 5 * 1 = 5, hence 5 * 2 * 10 = 100. A
    // gain goes with descending, a loss with ascending.
    const Case cases[] = {
        {AppProvider::profitAtPrice(cl, Direction::buy, "3500", "3510", 2),
         ProfitResult{"0.29%", "200", C::descending}, "floating buy"},
        {AppProvider::stopLossPrice(cl, Direction::buy, "3500", 5, 2),
         ProfitResult{"-0.14%", "-100", C::ascending}, "stop-loss of a buy"},
        {AppProvider::takeProfitPrice(cl, Direction::sell, "3500", 5, 2),
         ProfitResult{"0.14%", "100", C::descending}, "take-profit of a sell"},
        {AppProvider::profitAtPrice(cl, std::nullopt, "3500", "3510", 1),
         ProfitResult{"-0.29%", "-100", C::ascending}, "no direction counts as a sell"},
        {AppProvider::profitAtPrice(cl, Direction::buy, "3500", "3500", 1),
         ProfitResult{"0.00%", "0", C::same}, "no change"},
        {AppProvider::profitAtPrice(contract("0.5", 2.5), Direction::buy, "10", "17.5", 2),
         ProfitResult{"75.00%", "37.5", C::descending}, "fractions"},
        {AppProvider::profitAtPrice(cl, Direction::buy, "abc", "3510", 1), std::nullopt,
         "open price no number"},
        {AppProvider::profitAtPrice(cl, Direction::buy, "0", "3510", 1), std::nullopt,
         "open price 0 has no ratio"},
        {AppProvider::stopLossPrice(contract("0", 10), Direction::buy, "3500", 5, 1), std::nullopt,
         "tick 0"},
        {AppProvider::stopLossPrice(contract("", 10), Direction::buy, "3500", 5, 1), std::nullopt,
         "empty tick"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

}  // namespace
}  // namespace fc
