#pragma once

#include <string>
#include <utility>
#include <vector>

#include "db/sql_value.h"
#include "db/table_schema.h"

namespace fc::db {

// A condition on the rows of a table: columns equal to values, joined with AND. The values are
// bound as parameters; the columns must be columns of the table the filter is used on.
class Filter {
public:
    Filter() = default;
    Filter(std::string column, SqlValue value) { equal(std::move(column), std::move(value)); }

    Filter& equal(std::string column, SqlValue value) {
        terms_.emplace_back(std::move(column), std::move(value));
        return *this;
    }

    bool empty() const { return terms_.empty(); }

    // " WHERE "a" = ? AND "b" = ?", or "" without terms.
    std::string whereClause() const;
    // The values in the order of the clause's parameters.
    std::vector<SqlValue> values() const;
    // The first column that `table` does not have, or nothing.
    const std::string* unknownColumn(const TableSchema& table) const;

private:
    std::vector<std::pair<std::string, SqlValue>> terms_;
};

}  // namespace fc::db
