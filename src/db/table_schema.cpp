/*
 * Composes a table's SQL texts from its name, columns, keys and indexes. One walk over the columns
 * builds the declarations, the insert's name list and its parameter list in step, so the nth
 * parameter stands for the nth column. Identifiers go through quoteIdentifier, since SQL cannot
 * bind a name as a parameter.
 */
#include "db/table_schema.h"

#include <algorithm>

namespace fc::db {

namespace {

std::string_view typeName(SqlType type) {
    switch (type) {
        case SqlType::text:
            return "TEXT";
        case SqlType::integer:
            return "INTEGER";
        case SqlType::real:
            return "REAL";
    }
    return "TEXT";
}

}  // namespace

bool TableSchema::hasColumn(std::string_view column) const {
    return std::any_of(columns.begin(), columns.end(),
                       [&](const ColumnDef& c) { return c.name == column; });
}

TableSchema makeTableSchema(std::string name, std::vector<ColumnDef> columns,
                            std::vector<std::vector<std::string>> uniqueKeys,
                            std::vector<std::vector<std::string>> indexes) {
    // The arguments are moved from here on, so the code below reads the members of t instead.
    TableSchema t{
        std::move(name), std::move(columns), std::move(uniqueKeys), std::move(indexes), {}, {}, {}};

    std::string create = "CREATE TABLE IF NOT EXISTS " + quoteIdentifier(t.name) + " (";
    std::string names;
    std::string params;
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        const auto& c = t.columns[i];
        if (i > 0) {
            create += ", ";
            names += ", ";
            params += ", ";
        }
        create += quoteIdentifier(c.name);
        create += ' ';
        create += typeName(c.type);
        if (c.notNull) create += " NOT NULL";
        names += quoteIdentifier(c.name);
        params += '?';
    }
    // SQLite's grammar takes table constraints only after the last column definition.
    for (const auto& key : t.uniqueKeys) {
        create += ", UNIQUE (";
        for (std::size_t i = 0; i < key.size(); ++i) {
            if (i > 0) create += ", ";
            create += quoteIdentifier(key[i]);
        }
        create += ')';
    }
    create += ')';
    t.createStatement = std::move(create);
    // On a collision with a unique key, OR REPLACE deletes the old row and inserts the new one, so
    // uniqueKeys decide which row a record overwrites.
    t.insertStatement = "INSERT OR REPLACE INTO " + quoteIdentifier(t.name) + " (" + names +
                        ") VALUES (" + params + ")";
    for (const auto& index : t.indexes) {
        // The parts are joined unquoted and the whole is quoted once: table t with the index {a,
        // b} gives "t_a_b".
        std::string indexName = t.name;
        std::string list;
        for (std::size_t i = 0; i < index.size(); ++i) {
            indexName += '_';
            indexName += index[i];
            if (i > 0) list += ", ";
            list += quoteIdentifier(index[i]);
        }
        t.indexStatements.push_back("CREATE INDEX IF NOT EXISTS " + quoteIdentifier(indexName) +
                                    " ON " + quoteIdentifier(t.name) + " (" + list + ")");
    }
    return t;
}

std::string quoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        // An inner quote is written twice, so a"b becomes "a""b" and cannot end the identifier
        // early.
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace fc::db
