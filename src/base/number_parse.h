#pragma once

// Internal to src/base: the number-text scanning shared by Decimal and the number helpers.

#include <optional>
#include <string>
#include <string_view>

namespace fc::detail {

// True when the whole text is a number in the C-locale grammar of Decimal::parse
// ([+-]? digits [. digits] [(e|E) [+-]? digits], at least one mantissa digit), "NaN" excluded.
bool isPlainNumberText(std::string_view text);

// What ICU's number parser for the locale "zh_CN" reads from the whole text: its exact decimal
// text (as icu::Formattable::getDecimalNumber writes it, e.g. "1234.5", "-5", "NaN") and its
// double. Nothing when the parser fails or leaves part of the text unread.
struct LocalizedNumber {
    std::string decimal;
    double value = 0.0;
};
std::optional<LocalizedNumber> parseZhCNNumber(std::string_view text);

}  // namespace fc::detail
