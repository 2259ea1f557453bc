#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/decimal.h"

namespace fc {

// Number texts in the locale "zh_CN" ("." as decimal point).

// Counts of fraction digits are clamped to [0, kMaxFractionDigits]. They often come straight from
// the server (a quote's `py`, a contract's precision) and nothing bounds them there: a negative
// count means "no fraction", and 15 is as many fraction digits as a double carries (DBL_DIG), far
// beyond any exchange's tick. The platform trapped on a scale outside 16 bits; we clamp instead.
inline constexpr int kMaxFractionDigits = 15;

// The number as ICU's number formatter for "zh_CN" writes it: no grouping, at least one integer
// digit ("0.5", not ".5"), at least `minFractionDigits` and at most `maxFractionDigits` fraction
// digits (both clamped as above; a maximum below the minimum is raised to it), surplus digits
// rounded half to even (on the double's shortest decimal text: 2.5 -> "2", 3.5 -> "4",
// 0.125 -> "0.12"). As ICU does, a negative value that rounds to zero keeps its sign
// (-0.001 -> "-0.00"); NaN gives "NaN". The empty text when ICU fails.
// Callers that want halves away from zero round a Decimal first (Decimal::rounded) and format it.
std::string formatNumber(double value, std::int64_t minFractionDigits,
                         std::int64_t maxFractionDigits);
std::string formatNumber(const Decimal& value, std::int64_t minFractionDigits,
                         std::int64_t maxFractionDigits);

// Reads a whole text with the number rules of the locale "zh_CN" (ICU's parser): everything
// that Decimal::parse reads (so also a leading "+", which ICU alone refuses), and in addition what
// ICU's zh_CN parser reads, such as grouping separators ("1,234.5"), full-width digits ("１２.５")
// and the minus sign U+2212. Unlike ICU's parser, the number must fill the whole text: "12abc" and
// "1.5 " give nothing rather than 12 and 1.5. Texts that Decimal::parse reads do not reach ICU, so
// the usual price text costs no allocation.
std::optional<Decimal> parseLocalizedDecimal(std::string_view text);

// The text as an exact decimal by the number rules of "zh_CN" (parseLocalizedDecimal: the whole
// text must be the number); Decimal::nan() for any other text.
Decimal makeDecimalNumber(std::string_view text);

// The text as a double by the same rules (correctly rounded); 0.0 when the text is not a number,
// and also when it reads as NaN, an infinity or a value beyond the range of double.
double doubleFromText(std::string_view text);

// The text read as by makeDecimalNumber, rounded half away from zero to `scale` fraction digits
// (clamped to [0, kMaxFractionDigits]), as Decimal::toString writes it: "0.125" at 2 -> "0.13",
// "-2.345" at 2 -> "-2.35", "1.50" at 2 -> "1.5", "abc" -> "NaN".
std::string roundDecimalString(std::int64_t scale, std::string_view text);

}  // namespace fc
