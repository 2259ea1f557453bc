#pragma once

// The number-text scanning shared by Decimal and the number texts of src/intl.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fc::detail {

// The sign and the written exponent of a number text.
struct ScannedNumber {
    bool negative = false;
    std::int64_t exponent = 0;  // saturates far beyond any range of Decimal or double
};

// Walks a whole text in the C-locale grammar of Decimal::parse
// ([+-]? digits [. digits] [(e|E) [+-]? digits], at least one mantissa digit), calling
// onDigit(digit, inFraction) for every mantissa digit in order. Nothing when the text is not such
// a number ("NaN" is not one).
template <class OnDigit>
std::optional<ScannedNumber> scanNumberText(std::string_view text, OnDigit&& onDigit) {
    const char* p = text.data();
    const char* const end = p + text.size();
    auto isDigit = [&] { return p != end && static_cast<unsigned>(*p - '0') < 10; };
    ScannedNumber out;
    if (p != end && (*p == '+' || *p == '-')) {
        out.negative = *p == '-';
        ++p;
    }
    bool anyDigit = false;
    for (; isDigit(); ++p, anyDigit = true) onDigit(static_cast<unsigned>(*p - '0'), false);
    if (p != end && *p == '.') {
        ++p;
        for (; isDigit(); ++p, anyDigit = true) onDigit(static_cast<unsigned>(*p - '0'), true);
    }
    if (!anyDigit) return std::nullopt;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-')) {
            negativeExponent = *p == '-';
            ++p;
        }
        if (!isDigit()) return std::nullopt;
        std::int64_t e = 0;
        for (; isDigit(); ++p) {
            if (e < 1'000'000'000) e = e * 10 + (*p - '0');
        }
        out.exponent = negativeExponent ? -e : e;
    }
    if (p != end) return std::nullopt;
    return out;
}

// True when the whole text is a number in that grammar.
inline bool isPlainNumberText(std::string_view text) {
    return scanNumberText(text, [](unsigned, bool) {}).has_value();
}

}  // namespace fc::detail
