/*
 * Checks how axis values become label texts: one formatter picks from a list by rounded position,
 * and the other two write the number in full, with an empty text for NaN and infinity.
 */
#include "chartstyle/axis_value_formatters.h"

#include <gtest/gtest.h>

#include <limits>

namespace fc {
namespace {

TEST(AxisValueFormattersTest, TextsByPositionAndPlainNumbers) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    const MVDateFormatter dates({"A", "B", "C"});
    struct DateCase {
        double value;
        const char* text;
    };
    // Positions count from 1 and anything lower takes the first text: 1.6 rounds to 2 and gives
    // "B", 0.4 rounds to 0 and gives "A", while 3.5 rounds to 4, past the three texts.
    const DateCase dateCases[] = {
        {0.4, "A"}, {1.2, "A"},  {1.6, "B"}, {3, "C"},
        {0, "A"},   {-7, "A"},   {1.5, "B"},  // a tie rounds away from zero
        {3.5, ""},  {1e300, ""},              // beyond the last text
        {nan, ""},  {inf, ""},   {-inf, ""},
    };
    for (const DateCase& c : dateCases) {
        EXPECT_EQ(dates.stringForValue(c.value, nullptr), c.text) << c.value;
    }
    // Without texts even the lowest position gives an empty label.
    EXPECT_EQ(MVDateFormatter().stringForValue(0, nullptr), "");

    const PriceFormatter price;
    const ChgFormatter change;
    for (auto [value, text] : {std::pair{35.5, "35.5"},
                               {-0.0123, "-0.0123"},
                               {3519.0, "3519.0"},
                               {0.1 + 0.2, "0.30000000000000004"},  // not rounded
                               {nan, ""},
                               {inf, ""}}) {
        EXPECT_EQ(price.stringForValue(value, nullptr), text) << value;
        EXPECT_EQ(change.stringForValue(value, nullptr), text) << value;
    }
}

}  // namespace
}  // namespace fc
