#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace fc {

// How surplus digits are dropped.
enum class RoundingMode {
    halfAwayFromZero,  // the platform's "plain" rounding: 2.345 -> 2.35, -2.345 -> -2.35
    halfEven,          // "bankers": 0.125 -> 0.12, 0.135 -> 0.14
    towardZero,        // truncation
};

// An exact decimal number with a not-a-number value, as the platform's decimal number was:
// value = (-1)^negative × coefficient × 10^exponent, with a coefficient of at most 38 decimal
// digits and an exponent in [-128, 127].
//
// - Results that need more than 38 digits are rounded half away from zero (as the platform did);
//   results whose exponent would pass 127 are NaN (overflow); results below 10^-128 lose their
//   low digits the same way and may become 0 (underflow). Nothing throws.
// - There is no negative zero: a zero result is always positive.
// - The coefficient is not normalised: "1.50" keeps the coefficient 150 and the exponent -2.
//   Comparison and equality go by value (1.50 == 1.5); `toString` drops the trailing zeros.
// - NaN is unordered: it is neither equal to, less than nor greater than anything, itself
//   included. Arithmetic with a NaN operand gives NaN.
// A trivially copyable value (32 bytes); no operation allocates except `toString`/`appendTo`.
class Decimal {
public:
    using Coefficient = unsigned __int128;
    static constexpr int kMaxDigits = 38;
    static constexpr int kMinExponent = -128;
    static constexpr int kMaxExponent = 127;
    // A buffer of this many chars holds any text that `write` produces.
    static constexpr std::size_t kMaxTextLength = 1 + kMaxDigits + kMaxExponent + 1;

    constexpr Decimal() = default;  // zero

    static constexpr Decimal nan() {
        Decimal d;
        d.nan_ = true;
        return d;
    }
    static Decimal fromInt(std::int64_t value);
    // The value coefficient × 10^exponent with the sign, rounded to 38 digits (half away from
    // zero) and brought into the exponent range as described above.
    static Decimal fromParts(bool negative, Coefficient coefficient, std::int64_t exponent);

    // Reads a whole text in the C locale: an optional sign ("+" or "-"), digits with an optional
    // "." (at least one digit on either side: "5", ".5", "5." all read), and an optional exponent
    // ("e" or "E", an optional sign, one or more digits). No blanks, no grouping, no "inf", no hex.
    // The exact text "NaN" reads as NaN. More than 38 significant digits are rounded half away
    // from zero. Nothing for any other text.
    static std::optional<Decimal> parse(std::string_view text);

    // The double's shortest round-trip text (std::to_chars) read as a decimal: 0.1 gives exactly
    // 0.1, 2.345 gives 2.345. NaN and infinities give NaN.
    static Decimal fromDouble(double value);

    bool isNaN() const { return nan_; }
    bool isZero() const { return !nan_ && coefficient_ == 0; }
    bool isNegative() const { return negative_; }  // never true for zero or NaN
    Coefficient coefficient() const { return coefficient_; }
    int exponent() const { return exponent_; }

    // Rounded to `scale` fraction digits (a negative scale rounds to tens, hundreds, ...). Any int
    // is accepted; values that already have at most `scale` fraction digits come back unchanged.
    Decimal rounded(int scale, RoundingMode mode = RoundingMode::halfAwayFromZero) const;

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // The quotient rounded half away from zero to 38 digits; NaN when b is 0 (or either is NaN).
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }

    friend std::partial_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

    // The nearest double (correctly rounded); NaN for NaN.
    double toDouble() const;

    // Plain text: no exponent, no trailing fraction zeros, no "." without fraction digits, "-" for
    // negative values, "NaN" for NaN: "1.5", "2", "0.0000001", "-2.35", "1200".
    std::string toString() const;
    void appendTo(std::string& out) const;
    // Writes the text of `toString` at `out`, which must have room for kMaxTextLength chars;
    // returns the end of what was written.
    char* write(char* out) const;

private:
    friend class DecimalBuilder;

    Coefficient coefficient_ = 0;
    std::int32_t exponent_ = 0;
    bool negative_ = false;
    bool nan_ = false;
};

static_assert(std::is_trivially_copyable_v<Decimal>);

}  // namespace fc
