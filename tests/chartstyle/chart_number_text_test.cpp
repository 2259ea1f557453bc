/*
 * Checks the number texts of the charts and the rounding that sets the ends of an axis. The text
 * functions take a value and a number of decimals and differ in what they do with zero and with
 * trailing zeros. The axis functions widen a range by a margin and then round outward to the tick,
 * while roundToDecimals applies a single named rule. The minimum may be rounded first and handed
 * on to the maximum, which changes the margin.
 */
#include "chartstyle/chart_number_text.h"

#include <gtest/gtest.h>

#include "chartstyle/axis_rounding.h"

namespace fc {
namespace {

TEST(ChartNumberTextTest, FixedDecimalsDashPercentAndRounded) {
    struct Case {
        int scale;
        double value;
        const char* orDash;
        const char* rounded;
    };
    // The dash stands for a value of exactly zero, tested before rounding: 0.04 at one decimal is
    // written "0.0". 1.005 gives "1.01" although its nearest double lies just below it.
    const Case cases[] = {
        {2, 0, "-", "0"},
        {2, 2.5, "2.50", "2.5"},
        {0, 2.5, "3", "3"},  // a tie goes away from zero
        {0, -2.5, "-3", "-3"},
        {2, 3.10, "3.10", "3.1"},
        {2, 3.14159, "3.14", "3.14"},
        {2, 0.125, "0.13", "0.13"},  // decimal, not binary, rounding
        {2, -0.125, "-0.13", "-0.13"},
        {2, 1.005, "1.01", "1.01"},
        {1, 0.04, "0.0", "0"},  // rounds to zero: no dash, no minus
        {-3, 7.6, "8", "8"},    // a negative scale counts as 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatDecimalOrDash(c.scale, c.value), c.orDash) << c.scale << " " << c.value;
        EXPECT_EQ(roundedText(c.scale, c.value), c.rounded) << c.scale << " " << c.value;
    }
    // Unlike formatDecimalOrDash, this one writes zero out in full.
    EXPECT_EQ(decimalText(2, 0), "0.00");

    // The fraction is multiplied by 100 and cut to two decimals: -0.00004 is -0.004%, which rounds
    // to zero and loses its minus.
    for (auto [value, text] : {std::pair{0.0, "0.00%"},
                               {0.1, "10.00%"},
                               {-0.0525, "-5.25%"},
                               {0.000049, "0.00%"},
                               {-0.00004, "0.00%"},
                               {0.0012345, "0.12%"}}) {
        EXPECT_EQ(percentText(value), text) << value;
    }
}

TEST(AxisRoundingTest, MarginAndOutwardRounding) {
    struct Case {
        int decimals;
        double min, max;
        double axisMin, axisMax;
    };
    // The margin is a tenth of the span, or two ticks when the span is below two ticks. For 1.20
    // to 1.23 it is 0.003, so 1.197 goes down to 1.19 and 1.233 up to 1.24.
    const Case cases[] = {
        {2, 10.0, 10.0, 9.98, 10.02},  // flat: two ticks each way
        {0, 3519, 3520, 3517, 3522},   // a span of 1 is under two ticks
        {2, 1.20, 1.23, 1.19, 1.24},   // a tenth of the span, rounded outward
        {0, 3500, 3520, 3498, 3522},  {0, -20, -10, -21, -9},
    };
    for (const Case& c : cases) {
        // The maximum comes before the minimum in the arguments of both functions.
        EXPECT_DOUBLE_EQ(roundedAxisMinimum(c.decimals, c.max, c.min), c.axisMin)
            << c.min << " " << c.max;
        EXPECT_DOUBLE_EQ(roundedAxisMaximum(c.decimals, c.max, c.min), c.axisMax)
            << c.min << " " << c.max;
    }
    // The main chart takes the maximum's margin from the already rounded minimum: 3520 - 3498.
    double min = roundedAxisMinimum(0, 3520, 3500);
    // A tenth of 22 is 2.2, and 3522.2 rounds up to 3523, one more than the 3522 that the
    // unrounded minimum gives.
    EXPECT_DOUBLE_EQ(roundedAxisMaximum(0, 3520, min), 3523);
}

TEST(AxisRoundingTest, RoundToDecimalsByRule) {
    using R = RoundingRule;
    struct Case {
        double value;
        int decimals;
        R rule;
        double expected;
    };
    // "up" and "down" follow the number line and not the size, so -1.239 goes up to -1.23.
    // Negative decimals round to the left of the point: -2 means hundreds.
    const Case cases[] = {
        {2.5, 0, R::toNearestOrAwayFromZero, 3},
        {-2.5, 0, R::toNearestOrAwayFromZero, -3},
        {2.5, 0, R::toNearestOrEven, 2},
        {3.5, 0, R::toNearestOrEven, 4},
        {1.231, 2, R::up, 1.24},
        {-1.239, 2, R::up, -1.23},
        {1.239, 2, R::down, 1.23},
        {-1.231, 2, R::down, -1.24},
        {-1.239, 2, R::towardZero, -1.23},
        {-1.231, 2, R::awayFromZero, -1.24},
        {0.07, 2, R::up, 0.08},  // double arithmetic: 0.07 × 100 is just above 7
        {1234, -2, R::toNearestOrAwayFromZero, 1200},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(roundToDecimals(c.value, c.decimals, c.rule), c.expected)
            << c.value << " at " << c.decimals << " rule " << static_cast<int>(c.rule);
    }
}

}  // namespace
}  // namespace fc
