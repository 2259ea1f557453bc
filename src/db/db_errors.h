#pragma once

// The error domains of the database layer, with their codes and texts: the row mapping and the
// connection ("db"), and SQLite's own failures ("SQLite", its extended result code and message).

#include <string_view>

#include "base/result.h"

namespace fc::db {

inline constexpr std::string_view kErrorDomain = "db";
enum class ErrorCode {
    missingColumn = 1,  // a column of the record that the statement's result lacks
    nullColumn = 2,     // a NULL in a column whose field cannot hold it
    unknownColumn = 3,  // a filter on a column the table does not have
    unnamedColumn = 4,  // a result column without a name: the statement no longer fits its schema
    notOpen = 100,      // the database could not be opened
};

inline constexpr std::string_view kSQLiteErrorDomain = "SQLite";

// The error of a code; `subject` names the column (and table) it concerns.
Error makeError(ErrorCode code, std::string_view subject = {});
bool isError(const Error& error, ErrorCode code);

}  // namespace fc::db
