#pragma once

#include <boost/system/result.hpp>
#include <string>
#include <utility>

namespace fc {

// An expected failure, as the platform's errors carried it: a domain, a code and a message.
struct Error {
    Error() = default;
    Error(std::string domain, int code, std::string message)
        : domain(std::move(domain)), code(code), message(std::move(message)) {}

    std::string domain;
    int code = 0;
    std::string message;

    // The text shown or logged for the error: its message, or "<domain> error <code>".
    std::string description() const;

    friend bool operator==(const Error&, const Error&) = default;
};

template <class T>
using Result = boost::system::result<T, Error>;

// Reached only when a caller reads the value of a failed result: a programming error.
[[noreturn]] void throw_exception_from_error(const Error& e, const boost::source_location& loc);

}  // namespace fc
