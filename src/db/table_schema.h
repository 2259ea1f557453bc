#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fc::db {

enum class SqlType { text, integer, real };

// One column as CREATE TABLE declares it.
struct ColumnDef {
    std::string name;
    SqlType type = SqlType::text;
    bool notNull = true;
};

// A table of the database: its name, columns and natural keys, and the statement texts that
// follow from them. Built once per table (see RowCodec::columns for the columns of a record).
struct TableSchema {
    std::string name;
    std::vector<ColumnDef> columns;
    std::vector<std::vector<std::string>> uniqueKeys;  // one table-level UNIQUE per entry
    std::vector<std::vector<std::string>> indexes;     // columns looked up, one index each

    // CREATE TABLE IF NOT EXISTS with the columns in order, then the UNIQUE constraints.
    std::string createStatement;
    // INSERT OR REPLACE of every column, in order, with one parameter each.
    std::string insertStatement;
    // CREATE INDEX IF NOT EXISTS of each index, named after the table and its columns.
    std::vector<std::string> indexStatements;

    bool hasColumn(std::string_view column) const;
};

TableSchema makeTableSchema(std::string name, std::vector<ColumnDef> columns,
                            std::vector<std::vector<std::string>> uniqueKeys,
                            std::vector<std::vector<std::string>> indexes = {});

// `name` between double quotes, inner quotes doubled: identifiers are always quoted.
std::string quoteIdentifier(std::string_view name);

}  // namespace fc::db
