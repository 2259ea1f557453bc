/*
 * Writes chart numbers by converting each double to a Decimal first, so that rounding works on
 * decimal digits and not on binary fractions.
 */
#include "chartstyle/chart_number_text.h"

#include <algorithm>

#include "base/decimal.h"
#include "intl/number_text.h"

namespace fc {

namespace {

int clampedScale(int scale) {
    return std::clamp(scale, 0, kMaxFractionDigits);
}

}  // namespace

std::string decimalText(int scale, double value) {
    int s = clampedScale(scale);
    return formatNumber(Decimal::fromDouble(value).rounded(s), s, s);
}

std::string formatDecimalOrDash(int scale, double value) {
    // Only an exact zero, including -0.0, becomes the dash; 0.001 at scale 2 still reads "0.00".
    if (value == 0.0) return "-";
    return decimalText(scale, value);
}

std::string percentText(double value) {
    // Multiplies before rounding, so the two digits belong to the percentage: 0.05256 becomes
    // 5.256, then 5.26.
    Decimal percent = (Decimal::fromDouble(value) * Decimal::fromInt(100)).rounded(2);
    return formatNumber(percent, 2, 2) + "%";
}

std::string roundedText(int scale, double value) {
    return Decimal::fromDouble(value).rounded(clampedScale(scale)).toString();
}

}  // namespace fc
