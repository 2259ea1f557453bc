#include "intl/number_text.h"

#include <unicode/fmtable.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>

#include "base/number_parse.h"
#include "intl/time_zone.h"

namespace fc {
namespace {

// What ICU's number parser for the locale "zh_CN" reads from the whole text: its exact decimal
// text (as icu::Formattable::getDecimalNumber writes it, e.g. "1234.5", "-5", "NaN") and its
// double. Nothing when the parser fails or leaves part of the text unread.
struct LocalizedNumber {
    std::string decimal;
    double value = 0.0;
};

std::optional<LocalizedNumber> parseZhCNNumber(std::string_view text) {
    // ICU's formats may be used from one thread at a time: one per thread, made on first use.
    thread_local std::unique_ptr<icu::NumberFormat> format = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberFormat> f(
            icu::NumberFormat::createInstance(marketLocale(), status));
        if (U_FAILURE(status)) f.reset();
        return f;
    }();
    if (!format || text.empty()) return std::nullopt;
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::Formattable result;
    icu::ParsePosition position(0);
    format->parse(u, result, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != u.length()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::StringPiece decimal = result.getDecimalNumber(status);
    if (U_FAILURE(status)) return std::nullopt;
    LocalizedNumber number;
    number.decimal.assign(decimal.data(), static_cast<std::size_t>(decimal.size()));
    number.value = result.getDouble(status);
    if (U_FAILURE(status)) return std::nullopt;
    return number;
}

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
    auto& slot = cache[static_cast<std::size_t>(minDigits * kCounts + maxDigits)];
    if (!slot) {
        using namespace icu::number;
        slot = std::make_unique<LocalizedNumberFormatter>(
            NumberFormatter::withLocale(marketLocale())
                .grouping(UNUM_GROUPING_OFF)
                .integerWidth(IntegerWidth::zeroFillTo(1))
                .precision(Precision::minMaxFraction(minDigits, maxDigits))
                .roundingMode(UNUM_ROUND_HALFEVEN));
    }
    return *slot;
}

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
    const char* end = value.write(text);
    UErrorCode status = U_ZERO_ERROR;
    auto formatted =
        formatterFor(minDigits, maxDigits)
            .formatDecimal(icu::StringPiece(text, static_cast<int32_t>(end - text)), status);
    return toText(formatted, status);
}

std::optional<Decimal> parseLocalizedDecimal(std::string_view text) {
    if (auto d = Decimal::parse(text)) return d;
    auto icu = parseZhCNNumber(text);
    if (!icu) return std::nullopt;
    return Decimal::parse(icu->decimal);  // "Infinity" gives nothing
}

Decimal makeDecimalNumber(std::string_view text) {
    return parseLocalizedDecimal(text).value_or(Decimal::nan());
}

double doubleFromText(std::string_view text) {
    double value = 0.0;
    if (detail::isPlainNumberText(text)) {
        const char* first = text.data();
        if (*first == '+') ++first;  // from_chars takes "-" but not "+"
        auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size()) return 0.0;
    } else if (auto number = parseZhCNNumber(text)) {
        value = number->value;
    } else {
        return 0.0;
    }
    return std::isfinite(value) ? value : 0.0;
}

std::string roundDecimalString(std::int64_t scale, std::string_view text) {
    return makeDecimalNumber(text)
        .rounded(clampDigits(scale), RoundingMode::halfAwayFromZero)
        .toString();
}

}  // namespace fc
