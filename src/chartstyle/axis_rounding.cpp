/*
 * Rounds numbers to a count of decimals and derives the two ends of a value axis from that. Both
 * ends take the same margin, are moved outward by it, and are then rounded up at the top and down
 * at the bottom, so rounding can't eat into the margin.
 */
#include "chartstyle/axis_rounding.h"

#include <cmath>

namespace fc {

namespace {

// Half the span against one tick is the two-tick test. At 2 decimals, 10.00 to 10.01 gives 0.005 <
// 0.01, so the margin is 0.02; 10 to 11 gives 0.1.
double margin(int decimals, double maximum, double minimum) {
    double tick = 1.0 / std::pow(10.0, decimals);
    double span = std::abs(maximum - minimum);
    return span * 0.5 < tick ? 2.0 * tick : span * 0.1;
}

}  // namespace

double roundToDecimals(double value, int decimals, RoundingRule rule) {
    double f = std::pow(10.0, decimals);
    double v = value * f;
    switch (rule) {
        case RoundingRule::toNearestOrAwayFromZero:
            v = std::round(v);
            break;
        case RoundingRule::toNearestOrEven:
            v = std::nearbyint(v);
            break;  // the default mode is to nearest-even
        case RoundingRule::up:
            v = std::ceil(v);
            break;
        case RoundingRule::down:
            v = std::floor(v);
            break;
        case RoundingRule::towardZero:
            v = std::trunc(v);
            break;
        case RoundingRule::awayFromZero:
            // Negative values need floor to move away from zero: -1.2 becomes -2, where ceil would
            // give -1.
            v = v < 0 ? std::floor(v) : std::ceil(v);
            break;
    }
    return v / f;
}

double roundedAxisMaximum(int decimals, double maximum, double minimum) {
    return roundToDecimals(maximum + margin(decimals, maximum, minimum), decimals,
                           RoundingRule::up);
}

double roundedAxisMinimum(int decimals, double maximum, double minimum) {
    return roundToDecimals(minimum - margin(decimals, maximum, minimum), decimals,
                           RoundingRule::down);
}

}  // namespace fc
