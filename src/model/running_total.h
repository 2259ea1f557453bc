#pragma once

// The sums of a totals row kept as records come and go, so that a change of one record costs
// one step instead of a pass over the list. A sum is only kept while every step was exact: it
// then equals the sum worked afresh from the records in any order. A step that would not be
// (digits rounded away, a volume near the limits of its type) makes the sum ask for a recount.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/decimal.h"

namespace fc {

class RunningSum {
public:
    void add(const Decimal& value) { step(value, false); }
    void remove(const Decimal& value) { step(value, true); }
    // False once a step lost digits: the sum must be worked afresh.
    bool exact() const { return exact_; }
    const Decimal& value() const { return sum_; }
    void reset() { *this = {}; }

private:
    void step(const Decimal& value, bool subtract) {
        if (value.isZero()) return;
        const Decimal next = subtract ? sum_ - value : sum_ + value;
        // An exact sum keeps the finer of the two exponents; a rounded one has a coarser one.
        if (next.isNaN() || value.isNaN() ||
            (!sum_.isZero() && !next.isZero() &&
             next.exponent() > std::min(sum_.exponent(), value.exponent()))) {
            exact_ = false;
        }
        sum_ = next;
    }

    Decimal sum_;
    bool exact_ = true;
};

// A sum of volumes as `addVolumes` makes it, one record after another: that is the plain sum
// while no partial sum can pass the limits of the type, which the sum of the magnitudes bounds.
class RunningVolume {
public:
    void add(std::int64_t volume) { step(volume, 1); }
    void remove(std::int64_t volume) { step(volume, -1); }
    bool exact() const {
        return magnitude_ < static_cast<__int128>(std::numeric_limits<std::int64_t>::max());
    }
    std::int64_t value() const { return static_cast<std::int64_t>(sum_); }
    void reset() { *this = {}; }

private:
    void step(std::int64_t volume, int sign) {
        sum_ += sign * static_cast<__int128>(volume);
        const __int128 size = volume < 0 ? -static_cast<__int128>(volume) : volume;
        magnitude_ += sign * size;
    }

    __int128 sum_ = 0;
    __int128 magnitude_ = 0;
};

}  // namespace fc
