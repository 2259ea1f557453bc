/*
 * Turns the filter's terms into a WHERE clause and the values to bind to it; both walk the same
 * vector in order, so the nth value belongs to the nth question mark.
 */
#include "db/filter.h"

namespace fc::db {

std::string Filter::whereClause() const {
    std::string out;
    for (std::size_t i = 0; i < terms_.size(); ++i) {
        out += i == 0 ? " WHERE " : " AND ";
        out += quoteIdentifier(terms_[i].first);
        out += " = ?";
    }
    return out;
}

std::vector<SqlValue> Filter::values() const {
    std::vector<SqlValue> out;
    out.reserve(terms_.size());
    for (const auto& term : terms_) out.push_back(term.second);
    return out;
}

// The pointer refers into terms_, so it ends with the filter or with the next added term.
const std::string* Filter::unknownColumn(const TableSchema& table) const {
    for (const auto& term : terms_) {
        if (!table.hasColumn(term.first)) return &term.first;
    }
    return nullptr;
}

}  // namespace fc::db
