/*
 * Parses decimal texts leniently for sums and price checks, and adds volumes without overflow.
 */
#include "model/decimal_text.h"

#include <limits>

namespace fc {

Decimal decimalOrZero(std::string_view text) {
    auto d = Decimal::parse(text);
    // A single NaN would otherwise turn the whole sum into NaN.
    if (!d || d->isNaN()) return Decimal{};
    return *d;
}

std::string totalText(const Decimal& sum) {
    return sum.rounded(8).toString();
}

bool isSetPrice(std::string_view text) {
    auto d = Decimal::parse(text);
    return d && !d->isNaN() && !d->isZero();
}

std::int64_t addVolumes(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Overflow needs two operands of the same sign, so the sign of `b` alone tells which limit was
    // passed.
    return b < 0 ? std::numeric_limits<std::int64_t>::min()
                 : std::numeric_limits<std::int64_t>::max();
}

}  // namespace fc
