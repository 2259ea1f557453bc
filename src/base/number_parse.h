#pragma once

// The number-text scanning shared by Decimal and the number texts of src/intl.

#include <optional>
#include <string>
#include <string_view>

namespace fc::detail {

// True when the whole text is a number in the C-locale grammar of Decimal::parse
// ([+-]? digits [. digits] [(e|E) [+-]? digits], at least one mantissa digit), "NaN" excluded.
bool isPlainNumberText(std::string_view text);

}  // namespace fc::detail
