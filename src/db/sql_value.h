#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace fc::db {

// A value bound to a statement parameter: NULL, an integer (Booleans as 0 and 1), a double or a
// text. Values are only ever bound, never written into the statement's text.
class SqlValue {
public:
    using Variant = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(const char* text) : value_(std::string(text)) {}
    SqlValue(std::string_view text) : value_(std::string(text)) {}
    SqlValue(std::string text) : value_(std::move(text)) {}
    template <std::integral I>
    SqlValue(I i) : value_(static_cast<std::int64_t>(i)) {}
    SqlValue(double d) : value_(d) {}

    const Variant& get() const { return value_; }

    friend bool operator==(const SqlValue&, const SqlValue&) = default;

private:
    Variant value_{nullptr};
};

}  // namespace fc::db
