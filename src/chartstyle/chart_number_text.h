#pragma once

#include <string>

namespace fc {

// Number texts of the charts. Values are taken as their shortest decimal text and rounded in
// decimal arithmetic to the nearest value, a tie away from zero (2.5 -> 3, -2.5 -> -3). A scale
// is a count of fraction digits; it is clamped to 0 ... kMaxFractionDigits (base/number_text.h).

// The value at exactly `scale` fraction digits: "2.50" for 2.5 at 2, "0.00" for 0 at 2; the
// empty text when the formatter fails.
std::string decimalText(int scale, double value);

// "-" for 0, else `decimalText`.
std::string formatDecimalOrDash(int scale, double value);

// A fraction as a percentage with two fraction digits: "5.25%" for 0.0525, "0.00%" for 0; "%"
// alone when the formatter fails.
std::string percentText(double value);

// The value rounded at `scale` in plain decimal text without trailing zeros: "3.1" for 3.10 at 2,
// "3" for 2.5 at 0.
std::string roundedText(int scale, double value);

}  // namespace fc
