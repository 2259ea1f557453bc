/*
 * Builds the text of an Error and turns an unchecked read of a failed Result into a
 * std::runtime_error carrying it.
 */
#include "base/result.h"

#include <stdexcept>

namespace fc {

std::string Error::description() const {
    if (!message.empty()) return message;
    return domain + " error " + std::to_string(code);
}

void throw_exception_from_error(const Error& e, const boost::source_location&) {
    throw std::runtime_error("unchecked failure: " + e.description());
}

}  // namespace fc
