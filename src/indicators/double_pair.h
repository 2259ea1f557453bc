#pragma once

// Two doubles in one vector register, for loops over a series whose steps do not depend on each
// other: each lane does what one step of the plain loop does, so the results are the same to the
// bit. Works with GCC and Clang vector types on every x86-64.

#include <cstring>

namespace fc {

using DoublePair [[gnu::vector_size(16)]] = double;
// Lanes of all ones where a comparison of two pairs holds.
using PairMask [[gnu::vector_size(16)]] = long long;

inline DoublePair loadPair(const double* v) {
    DoublePair p;
    std::memcpy(&p, v, sizeof p);
    return p;
}

inline void storePair(double* v, DoublePair p) {
    std::memcpy(v, &p, sizeof p);
}

inline DoublePair pairOf(double v) {
    return DoublePair{v, v};
}

}  // namespace fc
