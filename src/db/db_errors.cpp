/*
 * Builds the errors of the "db" domain from a code and the column concerned, and recognises them
 * later by domain and number, whatever the text says.
 */
#include "db/db_errors.h"

#include <string>

namespace fc::db {

Error makeError(ErrorCode code, std::string_view subject) {
    const std::string s(subject);
    std::string message;
    switch (code) {
        case ErrorCode::missingColumn:
            message = "no column " + s + " in the result";
            break;
        case ErrorCode::nullColumn:
            message = "NULL in the column " + s;
            break;
        case ErrorCode::unknownColumn:
            message = "no such column: " + s;
            break;
        case ErrorCode::unnamedColumn:
            message = "no name for the result column " + s;
            break;
        case ErrorCode::notOpen:
            message = "the database is not open";
            break;
    }
    // The enumerator's own number becomes the error's code, so notOpen travels as 100.
    return Error(std::string(kErrorDomain), static_cast<int>(code), std::move(message));
}

bool isError(const Error& error, ErrorCode code) {
    // The domain has to match as well: a SQLite failure with result code 1 is no missingColumn.
    return error.domain == kErrorDomain && error.code == static_cast<int>(code);
}

}  // namespace fc::db
