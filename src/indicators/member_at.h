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

// Defines the numbered accessor `name(k)` of `Type` (both constnesses) over a table of members.
#define FC_INDEXED_MEMBER(Type, Result, name, table) \
    Result& Type::name(std::size_t k) {              \
        return memberAt(*this, table, k);            \
    }                                                \
    const Result& Type::name(std::size_t k) const {  \
        return memberAt(*this, table, k);            \
    }
