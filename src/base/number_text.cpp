/*
 * Turns numbers into text for the market locale and reads numbers back from text. Both
 * formatNumber overloads clamp their digit counts, take a cached ICU formatter from formatterFor
 * and pass its result to toText, so they share one rounding rule, half to even. Reading reports no
 * errors: text that can't be parsed becomes NaN as a Decimal and 0.0 as a double.
 * roundDecimalString goes from text to text through Decimal and rounds halves away from zero
 * instead.
 */
#include "base/number_text.h"

#include <unicode/numberformatter.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>

#include "base/number_parse.h"
#include "base/time_zone.h"

namespace fc {
namespace {

// Clamps in 64 bits before narrowing, so a huge count can't wrap in the cast. The result also
// keeps formatterFor's cache index in range.
int clampDigits(std::int64_t digits) {
    return static_cast<int>(std::clamp<std::int64_t>(digits, 0, kMaxFractionDigits));
}

// The formatter for one pair of fraction-digit counts. ICU's LocalizedNumberFormatter is
// immutable, but building one costs far more than formatting with it, so each thread keeps the
// ones it has used (at most 16 × 16).
const icu::number::LocalizedNumberFormatter& formatterFor(int minDigits, int maxDigits) {
    constexpr int kCounts = kMaxFractionDigits + 1;
    thread_local std::array<std::unique_ptr<icu::number::LocalizedNumberFormatter>,
                            kCounts * kCounts>
        cache;
    // One row per minimum and one column per maximum: with 16 counts, the pair (2, 4) lands at 2 *
    // 16 + 4 = 36.
    auto& slot = cache[static_cast<std::size_t>(minDigits * kCounts + maxDigits)];
    if (!slot) {
        using namespace icu::number;
        // zeroFillTo(1) keeps the zero before the point of a value below one. Half-even takes
        // 0.125 at two digits to 0.12, but 0.375 to 0.38.
        slot = std::make_unique<LocalizedNumberFormatter>(
            NumberFormatter::withLocale(marketLocale())
                .grouping(UNUM_GROUPING_OFF)
                .integerWidth(IntegerWidth::zeroFillTo(1))
                .precision(Precision::minMaxFraction(minDigits, maxDigits))
                .roundingMode(UNUM_ROUND_HALFEVEN));
    }
    return *slot;
}

// A failure in formatting or in reading the result gives an empty string. The temporary text may
// share the buffer of `formatted`, so it is copied out while that is alive.
std::string toText(const icu::number::FormattedNumber& formatted, UErrorCode& status) {
    std::string out;
    if (U_FAILURE(status)) return out;
    const icu::UnicodeString& text = formatted.toTempString(status);
    if (U_FAILURE(status)) return out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::string formatNumber(double value, std::int64_t minFractionDigits,
                         std::int64_t maxFractionDigits) {
    const int minDigits = clampDigits(minFractionDigits);
    // A minimum above the maximum wins: 4 and 2 print four digits.
    const int maxDigits = std::max(minDigits, clampDigits(maxFractionDigits));
    UErrorCode status = U_ZERO_ERROR;
    auto formatted = formatterFor(minDigits, maxDigits).formatDouble(value, status);
    return toText(formatted, status);
}

std::string formatNumber(const Decimal& value, std::int64_t minFractionDigits,
                         std::int64_t maxFractionDigits) {
    const int minDigits = clampDigits(minFractionDigits);
    const int maxDigits = std::max(minDigits, clampDigits(maxFractionDigits));
    char text[Decimal::kMaxTextLength];
    // The digits reach ICU as text, not through a double, so none are lost to binary rounding. The
    // length comes from the returned end pointer.
    const char* end = value.write(text);
    UErrorCode status = U_ZERO_ERROR;
    auto formatted =
        formatterFor(minDigits, maxDigits)
            .formatDecimal(icu::StringPiece(text, static_cast<int32_t>(end - text)), status);
    return toText(formatted, status);
}

Decimal makeDecimalNumber(std::string_view text) {
    return Decimal::parseLocalized(text).value_or(Decimal::nan());
}

double doubleFromText(std::string_view text) {
    double value = 0.0;
    // The grammar check comes first because from_chars would also accept "inf" and "nan".
    if (detail::isPlainNumberText(text)) {
        const char* first = text.data();
        if (*first == '+') ++first;  // from_chars takes "-" but not "+"
        auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
        // A number beyond double's range, such as "1e999", ends here as 0.0.
        if (ec != std::errc() || end != text.data() + text.size()) return 0.0;
    } else if (auto number = detail::parseZhCNNumber(text)) {
        value = number->value;
    } else {
        return 0.0;
    }
    return std::isfinite(value) ? value : 0.0;
}

// At scale 0, "2.5" becomes 3 and "-2.5" becomes -3, where formatNumber would give 2 and -2. A
// negative scale counts as 0.
std::string roundDecimalString(std::int64_t scale, std::string_view text) {
    return makeDecimalNumber(text)
        .rounded(clampDigits(scale), RoundingMode::halfAwayFromZero)
        .toString();
}

}  // namespace fc
