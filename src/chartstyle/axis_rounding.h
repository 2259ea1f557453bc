#pragma once

namespace fc {

// How `roundToDecimals` rounds.
enum class RoundingRule {
    toNearestOrAwayFromZero,
    toNearestOrEven,
    up,
    down,
    towardZero,
    awayFromZero,
};

// value × 10^decimals rounded to an integer by the rule, divided by 10^decimals, all in double
// arithmetic (so 1.233 up at 2 decimals is 1.24, and a product of 123.30000000000001 rounds up
// to 124).
double roundToDecimals(double value, int decimals, RoundingRule rule);

// The top and bottom of a value axis showing `minimum` ... `maximum` at `decimals` price
// decimals: a margin of two ticks (1 / 10^decimals each) when the span is narrower than two
// ticks, else of a tenth of the span, then rounded outward to the decimals. A flat 10.00 at 2
// decimals gets 9.98 ... 10.02.
double roundedAxisMaximum(int decimals, double maximum, double minimum);
double roundedAxisMinimum(int decimals, double maximum, double minimum);

}  // namespace fc
