/*
 * Turns axis values into label texts, either by picking from a list by rounded position or by
 * writing the number itself.
 */
#include "chartstyle/axis_value_formatters.h"

#include <cmath>
#include <cstddef>

#include "base/json_codec.h"

namespace fc {

namespace {

std::string plainNumberText(double value) {
    if (!std::isfinite(value)) return {};
    return json::doubleText(value);
}

}  // namespace

std::string MVDateFormatter::stringForValue(double value, const ui::chart::AxisBase*) const {
    if (!std::isfinite(value) || values.empty()) return {};
    const double position = std::round(value);  // a tie away from zero
    // Must come before the cast below: converting a negative double to an unsigned type is
    // undefined. With three texts, 0.4 gives the first, 2.5 the third and 3.5 nothing.
    if (position < 1) return values.front();
    if (position > static_cast<double>(values.size())) return {};
    return values[static_cast<std::size_t>(position) - 1];
}

std::string PriceFormatter::stringForValue(double value, const ui::chart::AxisBase*) const {
    return plainNumberText(value);
}

std::string ChgFormatter::stringForValue(double value, const ui::chart::AxisBase*) const {
    return plainNumberText(value);
}

}  // namespace fc
