#pragma once

// Reading the decimal texts of the trade records.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/decimal.h"

namespace fc {

// The text as a decimal when the whole text is a number ("." as the separator, no blanks);
// 0 for any other text and for "NaN".
Decimal decimalOrZero(std::string_view text);

// A sum of the list rows as the totals rows write it: rounded half away from zero to 8 places,
// without trailing zeros ("10.25", "0").
std::string totalText(const Decimal& sum);

// True when the whole text is a number that is neither NaN nor 0: a trigger price that is set.
// "", "0", "0.00", "abc" and " 3500" are not set.
bool isSetPrice(std::string_view text);

// a + b for the summed volumes, held at the limits of the type rather than overflowing.
std::int64_t addVolumes(std::int64_t a, std::int64_t b);

}  // namespace fc
