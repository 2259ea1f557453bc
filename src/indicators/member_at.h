#pragma once

#include <cassert>
#include <cstddef>

namespace fc {

// The `k`-th of a record's numbered members (MA1, MA2, ...), listed in `members`.
template <class Record, class Field, std::size_t N>
Field& memberAt(Record& r, Field Record::*const (&members)[N], std::size_t k) {
    assert(k < N);
    return r.*members[k];
}
template <class Record, class Field, std::size_t N>
const Field& memberAt(const Record& r, Field Record::*const (&members)[N], std::size_t k) {
    assert(k < N);
    return r.*members[k];
}

}  // namespace fc
