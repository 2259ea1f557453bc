/*
 * Decimal arithmetic on a 128-bit coefficient with a separate power-of-ten exponent.
 * Multiplication, division and most additions build an exact or slightly longer result in 256 bits
 * and hand it to `DecimalBuilder::finish`, which rounds it to 38 digits and brings the exponent
 * into range. A sticky flag travels with results already cut short, so that the one final rounding
 * still knows about the lost digits. Parsing joins the same path, and doubles go in and out as
 * text. `make` skips the checks and serves results already known to fit.
 */
#include "base/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "base/number_parse.h"

namespace fc {
namespace {

using u128 = unsigned __int128;

constexpr std::array<u128, 40> makePowers() {
    std::array<u128, 40> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;  // 10^39 still fits in 128 bits
    return p;
}
constexpr std::array<u128, 40> kPow10 = makePowers();
constexpr u128 kLimit = kPow10[Decimal::kMaxDigits];  // every coefficient is below this
// The largest power of ten that fits in 64 bits, so one division by it takes off 19 digits at
// once.
constexpr std::uint64_t kPow10_19 = 10'000'000'000'000'000'000ull;

constexpr std::array<std::uint64_t, 20> makePowers64() {
    std::array<std::uint64_t, 20> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}
constexpr std::array<std::uint64_t, 20> kPow10_64 = makePowers64();

// The table is searched upwards, from 10^19 for large values to save comparisons. The result is at
// most 39, the most digits a 128-bit value can have; 10^19 itself gives 20.
int digitCount(u128 c) {
    // Smallest n with c < 10^n; 0 for 0.
    std::size_t n = 0;
    if (c >= kPow10[19]) n = 19;
    while (n < 39 && c >= kPow10[n]) ++n;
    return static_cast<int>(n);
}

// A 256-bit unsigned integer, enough for the product of two coefficients and for a coefficient
// shifted by 38 more digits. Limbs are little-endian.
struct U256 {
    std::array<std::uint64_t, 4> w{};

    static U256 from(u128 v) {
        U256 r;
        r.w[0] = static_cast<std::uint64_t>(v);
        r.w[1] = static_cast<std::uint64_t>(v >> 64);
        return r;
    }
    bool fits128() const { return w[2] == 0 && w[3] == 0; }
    // Gives the whole value only when `fits128` holds; otherwise the upper limbs are lost.
    u128 low128() const { return (static_cast<u128>(w[1]) << 64) | w[0]; }
    bool isZero() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }
};

// Schoolbook multiplication in 64-bit limbs. The full 256-bit product is kept, so no pair of
// operands can overflow it.
U256 multiply(u128 a, u128 b) {
    const std::uint64_t x[2] = {static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(a >> 64)};
    const std::uint64_t y[2] = {static_cast<std::uint64_t>(b), static_cast<std::uint64_t>(b >> 64)};
    U256 r;
    for (std::size_t i = 0; i < 2; ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < 2; ++j) {
            // Cannot overflow: (2^64-1)^2 plus two more terms of 2^64-1 is exactly 2^128-1.
            u128 t = static_cast<u128>(x[i]) * y[j] + r.w[i + j] + carry;
            r.w[i + j] = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
        // This limb has not been written by an earlier row, so the carry is stored, not added.
        r.w[i + 2] = carry;
    }
    return r;
}

// A carry out of the top limb is dropped, so the sum must stay below 2^256. The largest sums here
// come from `addSigned`, just over 10^76 at most.
U256 add(const U256& a, const U256& b) {
    U256 r;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        u128 t = static_cast<u128>(a.w[i]) + b.w[i] + carry;
        r.w[i] = static_cast<std::uint64_t>(t);
        carry = static_cast<std::uint64_t>(t >> 64);
    }
    return r;
}

// a - b, for a >= b.
U256 subtract(const U256& a, const U256& b) {
    U256 r;
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        std::uint64_t d = a.w[i] - b.w[i] - borrow;
        // Limbs that are equal borrow again only if the limb below already borrowed; the wrapped
        // difference above is then the right limb.
        borrow = (a.w[i] < b.w[i] || (a.w[i] == b.w[i] && borrow)) ? 1 : 0;
        r.w[i] = d;
    }
    return r;
}

// a × m, for a product below 2^256.
U256 multiplySmall(const U256& a, std::uint64_t m) {
    U256 r;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        u128 t = static_cast<u128>(a.w[i]) * m + carry;
        r.w[i] = static_cast<std::uint64_t>(t);
        carry = static_cast<std::uint64_t>(t >> 64);
    }
    return r;
}

int compare(const U256& a, const U256& b) {
    // Starts at the most significant limb, so the first difference decides.
    for (std::size_t i = 4; i-- > 0;) {
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    }
    return 0;
}

// a /= d; returns the remainder.
std::uint64_t divideSmall(U256& a, std::uint64_t d) {
    std::uint64_t rem = 0;
    for (std::size_t i = 4; i-- > 0;) {
        // The remainder is less than d, so this two-limb value divided by d fits in one limb.
        u128 cur = (static_cast<u128>(rem) << 64) | a.w[i];
        a.w[i] = static_cast<std::uint64_t>(cur / d);
        rem = static_cast<std::uint64_t>(cur % d);
    }
    return rem;
}

// Each pass removes exactly 19 digits. The value is at least 2^128 there, so the quotient never
// becomes zero: 2^128 has 39 digits, leaves 20 after one pass, and gives 19 + 20.
int digitCount(U256 v) {
    int extra = 0;
    while (!v.fits128()) {
        divideSmall(v, kPow10_19);
        extra += 19;
    }
    return extra + digitCount(v.low128());
}

// Whether dropping digits rounds the kept part up: `digit` is the first dropped digit, `sticky`
// tells whether any later dropped digit is not zero, `odd` whether the kept part is odd.
bool roundsUp(RoundingMode mode, unsigned digit, bool sticky, bool odd) {
    switch (mode) {
        case RoundingMode::halfAwayFromZero:
            // Works on the magnitude, so both signs round alike. A first digit of 5 is already at
            // least half, whatever follows, so `sticky` does not matter.
            return digit >= 5;
        case RoundingMode::halfEven:
            // Only an exact half looks at the kept part: 0.125 to two places keeps 12, which is
            // even, and stays, while 0.135 keeps 13 and goes up to 14.
            return digit > 5 || (digit == 5 && (sticky || odd));
        case RoundingMode::towardZero:
            return false;
    }
    return false;
}

// Drops the k (>= 1) lowest digits of v with rounding; `sticky` tells whether digits below v
// that were already dropped are not all zero.
U256 dropDigits(U256 v, std::int64_t k, RoundingMode mode, bool sticky) {
    if (k > 78) return U256{};  // v < 2^256 < 10^78: far below half of the kept unit
    // All but the last digit to drop go first, at most 19 at a time, and are only remembered as
    // zero or not. Dropping 3 digits of 12345 removes 45 (sticky set), then takes 3 as the
    // deciding digit and leaves 12.
    while (k > 1) {
        std::int64_t step = std::min<std::int64_t>(k - 1, 19);
        sticky |= divideSmall(v, kPow10_64[static_cast<std::size_t>(step)]) != 0;
        k -= step;
    }
    unsigned digit = static_cast<unsigned>(divideSmall(v, 10));
    if (roundsUp(mode, digit, sticky, v.w[0] & 1)) v = add(v, U256::from(1));
    return v;
}

}  // namespace

// Builds the decimal (-1)^negative × v × 10^exponent: rounds to 38 digits, then into the exponent
// range. `sticky` tells whether non-zero digits below v were already dropped (parsing).
class DecimalBuilder {
public:
    // A true `sticky` counts only if a digit is dropped here, so callers that pass it supply 39
    // digits, one more than is kept.
    static Decimal finish(bool negative, U256 v, std::int64_t exponent,
                          RoundingMode mode = RoundingMode::halfAwayFromZero, bool sticky = false) {
        if (!sticky && v.fits128() && v.low128() < kLimit && exponent >= Decimal::kMinExponent &&
            exponent <= Decimal::kMaxExponent) {
            return make(negative, v.low128(), static_cast<int>(exponent));
        }
        std::int64_t drop = std::max(0, digitCount(v) - Decimal::kMaxDigits);
        // Widens the one drop to reach the lowest exponent, because rounding to 38 digits and then
        // again could give another result. 1250 × 10^-130 drops 2 digits and becomes 13 × 10^-128.
        if (exponent + drop < Decimal::kMinExponent) drop = Decimal::kMinExponent - exponent;
        if (drop > 0) {
            v = dropDigits(v, drop, mode, sticky);
            exponent += drop;
            if (v.low128() == kLimit && v.fits128()) {  // 99…9 rounded up to 10^38
                v = U256::from(kLimit / 10);
                ++exponent;
            }
        }
        u128 c = v.low128();
        // Zero leaves before the overflow handling: it has no magnitude to overflow, so its
        // exponent is just clamped and it never turns into NaN.
        if (c == 0)
            return make(false, 0,
                        static_cast<int>(std::clamp<std::int64_t>(exponent, Decimal::kMinExponent,
                                                                  Decimal::kMaxExponent)));
        // A too large exponent is traded for trailing zeros in the coefficient: 5 × 10^130 becomes
        // 5000 × 10^127. As c is not zero, this ends after at most 37 steps, however large the
        // exponent is.
        while (exponent > Decimal::kMaxExponent && c < kLimit / 10) {
            c *= 10;
            --exponent;
        }
        if (exponent > Decimal::kMaxExponent) return Decimal::nan();
        return make(negative, c, static_cast<int>(exponent));
    }

    // Checks nothing: c must be below 10^38 and the exponent in range. The sign is dropped for
    // zero, which keeps negative zero from arising.
    static Decimal make(bool negative, u128 c, int exponent) {
        Decimal d;
        d.coefficient_ = c;
        d.exponent_ = exponent;
        d.negative_ = negative && c != 0;
        return d;
    }

    static Decimal addSigned(const Decimal& a, const Decimal& b, bool negateB);
};

// Serves both + and -, by flipping the sign of b for a subtraction, and then adds or subtracts
// magnitudes depending on whether the signs agree.
Decimal DecimalBuilder::addSigned(const Decimal& a, const Decimal& b, bool negateB) {
    // Must come before the zero tests, since a NaN carries a zero coefficient.
    if (a.nan_ || b.nan_) return Decimal::nan();
    const bool bNegative = b.negative_ != negateB;
    if (b.coefficient_ == 0) return a;
    if (a.coefficient_ == 0) return make(bNegative, b.coefficient_, b.exponent_);

    // x: the operand with the larger exponent.
    u128 xc = a.coefficient_, yc = b.coefficient_;
    std::int64_t xe = a.exponent_, ye = b.exponent_;
    bool xn = a.negative_, yn = bNegative;
    if (xe < ye) {
        std::swap(xc, yc);
        std::swap(xe, ye);
        std::swap(xn, yn);
    }
    std::int64_t shift = xe - ye;
    if (shift > 0) {
        // Use x's free digits first; what is left must come from below y's exponent.
        std::int64_t room = Decimal::kMaxDigits - digitCount(xc);
        // 5 × 10^3 plus 2 × 10^0 has a shift of 3 and room for 37 digits, so x becomes 5000 × 10^0
        // and no shift is left.
        std::int64_t s = std::min(shift, room);
        xc *= kPow10[static_cast<std::size_t>(s)];
        xe -= s;
        shift -= s;
        // x now has 38 digits and y is below a tenth of x's last digit: x is the rounded sum.
        if (shift > Decimal::kMaxDigits) return make(xn, xc, static_cast<int>(xe));
    }
    if (shift == 0 && xn == yn) return finish(xn, U256::from(xc + yc), ye);  // < 2 × 10^38
    // The shift is at most 38 here, so the product is below 10^76.
    U256 wx = multiply(xc, kPow10[static_cast<std::size_t>(shift)]);
    U256 wy = U256::from(yc);
    if (xn == yn) return finish(xn, add(wx, wy), ye);
    // The smaller magnitude is taken from the larger, as `subtract` requires, and the larger one
    // gives the sign. Equal magnitudes give zero, which `finish` makes positive.
    if (compare(wx, wy) >= 0) return finish(xn, subtract(wx, wy), ye);
    return finish(yn, subtract(wy, wx), ye);
}

Decimal Decimal::fromInt(std::int64_t value) {
    bool negative = value < 0;
    // Negating in unsigned arithmetic also handles the lowest int64, whose magnitude 2^63 has no
    // signed counterpart.
    std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    return DecimalBuilder::make(negative, magnitude, 0);
}

Decimal Decimal::fromParts(bool negative, Coefficient coefficient, std::int64_t exponent) {
    return DecimalBuilder::finish(negative, U256::from(coefficient), exponent);
}

// Collects the first 38 significant digits in `c`, the next one in `extraDigit` and the rest in
// `sticky`, while `exponent` follows the place of the last digit collected. It relies on the
// scanner passing digits in text order.
std::optional<Decimal> Decimal::parse(std::string_view text) {
    if (text == "NaN") return nan();

    u128 c = 0;
    int significant = 0;
    std::int64_t exponent = 0;
    bool haveExtra = false;  // more than 38 significant digits
    unsigned extraDigit = 0;
    bool sticky = false;

    auto digit = [&](unsigned d, bool fraction) {
        if (significant == 0 && d == 0) {  // leading zero
            // Zeros after the point still move the place: "0.05" reaches exponent -2 with the
            // coefficient 5.
            if (fraction) --exponent;
            return;
        }
        if (significant < kMaxDigits) {
            c = c * 10 + d;
            ++significant;
            if (fraction) --exponent;
        } else {
            if (!haveExtra) {
                haveExtra = true;
                extraDigit = d;
            } else {
                sticky |= d != 0;
            }
            // A dropped integer digit still multiplies the value by ten; a dropped fraction digit
            // changes nothing.
            if (!fraction) ++exponent;
        }
    };
    const auto scanned = detail::scanNumberText(text, digit);
    if (!scanned) return std::nullopt;
    // For "1.5e3" the digits give 15 with exponent -1, and the written 3 makes it 15 × 10^2.
    exponent += scanned->exponent;

    if (!haveExtra) return DecimalBuilder::finish(scanned->negative, U256::from(c), exponent);
    // The 39th digit is put back under the coefficient, one place lower, so `finish` does the
    // rounding with the sticky part in view.
    return DecimalBuilder::finish(scanned->negative, add(multiply(c, 10), U256::from(extraDigit)),
                                  exponent - 1, RoundingMode::halfAwayFromZero, sticky);
}

// A double outside the range follows the rules of `parse`: 1e300 becomes NaN and 1e-300 becomes 0.
Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value)) return nan();
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return nan();
    return parse(std::string_view(buffer, static_cast<std::size_t>(end - buffer))).value_or(nan());
}

Decimal Decimal::rounded(int scale, RoundingMode mode) const {
    if (nan_) return *this;
    // Widened before the negation, so that the lowest int is a valid scale.
    const std::int64_t target = -static_cast<std::int64_t>(scale);
    if (exponent_ >= target) return *this;
    const std::int64_t k = target - exponent_;
    if (k > kMaxDigits) {  // the value is below a tenth of the unit kept
        return DecimalBuilder::finish(false, U256{}, target);
    }
    // k is at least 1 here. For 2.345 at scale 2, k is 1, q is 234 and r is 5; the dropped digit 5
    // rounds q up to 235, which is 2.35.
    if (coefficient_ <= UINT64_MAX && k <= 19) {  // the usual price: 64-bit arithmetic
        const std::uint64_t c = static_cast<std::uint64_t>(coefficient_);
        const std::uint64_t unit = kPow10_64[static_cast<std::size_t>(k)];
        const std::uint64_t below = kPow10_64[static_cast<std::size_t>(k - 1)];
        std::uint64_t q = c / unit, r = c % unit;
        if (roundsUp(mode, static_cast<unsigned>(r / below), r % below != 0, q & 1)) ++q;
        return DecimalBuilder::finish(negative_, U256::from(q), target);
    }
    U256 q = dropDigits(U256::from(coefficient_), k, mode, false);
    return DecimalBuilder::finish(negative_, q, target);
}

Decimal Decimal::operator-() const {
    Decimal d = *this;
    if (!nan_ && coefficient_ != 0) d.negative_ = !negative_;
    return d;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    return DecimalBuilder::addSigned(a, b, false);
}
Decimal operator-(const Decimal& a, const Decimal& b) {
    return DecimalBuilder::addSigned(a, b, true);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    if (a.nan_ || b.nan_) return Decimal::nan();
    // The product is below 10^76 and fits in 256 bits.
    return DecimalBuilder::finish(a.negative_ != b.negative_,
                                  multiply(a.coefficient_, b.coefficient_),
                                  static_cast<std::int64_t>(a.exponent_) + b.exponent_);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    if (a.nan_ || b.nan_ || b.coefficient_ == 0) return Decimal::nan();
    const bool negative = a.negative_ != b.negative_;
    const std::int64_t exponent = static_cast<std::int64_t>(a.exponent_) - b.exponent_;
    // Division by zero was answered above, so 0 / 0 is NaN, not zero.
    if (a.coefficient_ == 0) return DecimalBuilder::finish(false, U256{}, exponent);
    // Long division: the integer quotient first, then one digit at a time until the quotient
    // holds one digit more than a coefficient keeps; `finish` rounds it with the remainder as
    // the sticky part.
    const u128 divisor = b.coefficient_;
    U256 q = U256::from(a.coefficient_ / divisor);
    u128 r = a.coefficient_ % divisor;
    int digits = q.isZero() ? 0 : digitCount(q.low128());
    std::int64_t shift = 0;
    const U256 wideDivisor = U256::from(divisor);
    // 1 / 8 yields the digits 1, 2, 5 and stops with no remainder after 3 shifts: 125 × 10^-3. 1 /
    // 3 never ends, so it stops at 39 digits with `sticky` set.
    while (r != 0 && digits < Decimal::kMaxDigits + 1) {
        // Ten times the remainder can pass 2^128, so it is held in 256 bits.
        U256 rem = multiply(r, 10);
        unsigned digit = 0;
        // The remainder was below the divisor, so at most 9 subtractions are needed.
        while (compare(rem, wideDivisor) >= 0) {
            rem = subtract(rem, wideDivisor);
            ++digit;
        }
        r = rem.low128();
        q = add(multiplySmall(q, 10), U256::from(digit));
        // Leading zeros of the quotient are not significant and do not count, though each one
        // still adds to the shift.
        if (digits > 0 || digit != 0) ++digits;
        ++shift;
    }
    return DecimalBuilder::finish(negative, q, exponent - shift, RoundingMode::halfAwayFromZero,
                                  r != 0);
}

std::partial_ordering operator<=>(const Decimal& a, const Decimal& b) {
    if (a.nan_ || b.nan_) return std::partial_ordering::unordered;
    const bool aZero = a.coefficient_ == 0, bZero = b.coefficient_ == 0;
    if (aZero && bZero) return std::partial_ordering::equivalent;
    // Signs first (zero sits between the negatives and the positives).
    const int aSign = aZero ? 0 : (a.negative_ ? -1 : 1);
    const int bSign = bZero ? 0 : (b.negative_ ? -1 : 1);
    if (aSign != bSign) return aSign <=> bSign;
    // Same sign, both non-zero: compare magnitudes, then flip for negatives.
    std::strong_ordering magnitude = std::strong_ordering::equal;
    const int aDigits = digitCount(a.coefficient_), bDigits = digitCount(b.coefficient_);
    const int aTop = aDigits + a.exponent_,
              bTop = bDigits + b.exponent_;  // position of the leading digit
    // A higher leading digit settles the order without scaling. For 1.50 and 1.5 both positions
    // are 1 (3 - 2 and 2 - 1), so 150 is compared with 15 × 10.
    if (aTop != bTop) {
        magnitude = aTop <=> bTop;
    } else if (a.exponent_ >= b.exponent_) {  // same leading position: align to the longer one
        // Cannot overflow: with equal leading positions the exponents differ by as much as the
        // digit counts, so the scaled coefficient gets as many digits as the other, at most 38.
        magnitude = a.coefficient_ * kPow10[static_cast<std::size_t>(a.exponent_ - b.exponent_)] <=>
                    b.coefficient_;
    } else {
        magnitude = a.coefficient_ <=>
                    b.coefficient_ * kPow10[static_cast<std::size_t>(b.exponent_ - a.exponent_)];
    }
    return aSign > 0 ? magnitude : 0 <=> magnitude;
}

namespace {

// The coefficient's digits; returns their count (0 for 0).
int coefficientDigits(u128 c, char* out) {
    if (c == 0) return 0;
    if (c <= UINT64_MAX) {
        return static_cast<int>(std::to_chars(out, out + 40, static_cast<std::uint64_t>(c)).ptr -
                                out);
    }
    const std::uint64_t high = static_cast<std::uint64_t>(c / kPow10_19);  // < 10^19 as c < 10^38
    std::uint64_t low = static_cast<std::uint64_t>(c % kPow10_19);
    char* p = std::to_chars(out, out + 20, high).ptr;
    // The low part fills exactly 19 places from the right, as its leading zeros belong to the
    // number: 2 × 10^19 + 7 is "2", eighteen zeros and "7".
    for (int i = 18; i >= 0; --i) {
        p[i] = static_cast<char>('0' + low % 10);
        low /= 10;
    }
    return static_cast<int>(p + 19 - out);
}

}  // namespace

double Decimal::toDouble() const {
    if (nan_) return std::numeric_limits<double>::quiet_NaN();
    // Zero must leave here, since `coefficientDigits` writes no digits for it and the text would
    // not be a number.
    if (coefficient_ == 0) return 0.0;
    char buffer[64];
    char* p = buffer;
    if (negative_) *p++ = '-';
    // The text has the form -235e-2, at most 44 chars, and `from_chars` rounds it once to the
    // nearest double.
    p += coefficientDigits(coefficient_, p);
    *p++ = 'e';
    p = std::to_chars(p, buffer + sizeof buffer, exponent_).ptr;
    double value = 0.0;
    std::from_chars(buffer, p, value);  // the range of Decimal is well inside that of double
    return value;
}

char* Decimal::write(char* out) const {
    if (nan_) {
        std::memcpy(out, "NaN", 3);
        return out + 3;
    }
    if (coefficient_ == 0) {
        *out = '0';
        return out + 1;
    }
    char digits[40];
    int count = coefficientDigits(coefficient_, digits);
    int exponent = exponent_;
    // Taking a zero off the digits raises the exponent by one, so the value stays: 150 × 10^-2
    // becomes 15 × 10^-1.
    while (digits[count - 1] == '0') {  // count stays >= 1: the coefficient is not 0
        --count;
        ++exponent;
    }
    char* p = out;
    if (negative_) *p++ = '-';
    if (exponent >= 0) {
        p = std::copy(digits, digits + count, p);
        return std::fill_n(p, exponent, '0');
    }
    // The number of digits before the point. 15 × 10^-1 has 1 and gives "1.5"; for 5 × 10^-2 it is
    // -1, which means one zero after "0." and gives "0.05".
    const int integerDigits = count + exponent;
    if (integerDigits > 0) {
        p = std::copy(digits, digits + integerDigits, p);
        *p++ = '.';
        return std::copy(digits + integerDigits, digits + count, p);
    }
    *p++ = '0';
    *p++ = '.';
    p = std::fill_n(p, -integerDigits, '0');
    return std::copy(digits, digits + count, p);
}

void Decimal::appendTo(std::string& out) const {
    char buffer[kMaxTextLength];
    // `write` puts no terminating null, so the end it returns is what sets the length.
    out.append(buffer, write(buffer));
}

std::string Decimal::toString() const {
    char buffer[kMaxTextLength];
    return std::string(buffer, write(buffer));
}

}  // namespace fc
