#pragma once

// A value that may be absent, as the per-bar records of the indicators hold their fields: used as
// a std::optional<double>, in the 8 bytes of a double instead of 16 (a million bars of records
// then fill half the memory). Absence is a NaN of its own bits, the one that marks a bar without a
// point in an indicator line (kNoPoint in indicator_values.h), which no arithmetic gives; every
// other double, other NaNs included, is a present value.

#include <bit>
#include <cstdint>
#include <optional>

namespace fc {

class OptionalValue {
public:
    static constexpr std::uint64_t kAbsentBits = 0x7FF8'0000'4E4F'5054ull;

    constexpr OptionalValue() noexcept = default;
    constexpr OptionalValue(std::nullopt_t) noexcept {}
    constexpr OptionalValue(double v) noexcept : value_(v) {}
    constexpr OptionalValue(const std::optional<double>& v) noexcept {
        if (v) value_ = *v;
    }

    constexpr bool has_value() const noexcept {
        return std::bit_cast<std::uint64_t>(value_) != kAbsentBits;
    }
    constexpr explicit operator bool() const noexcept { return has_value(); }
    // The value; only when present.
    constexpr const double& operator*() const noexcept { return value_; }
    constexpr double value() const {
        if (!has_value()) throw std::bad_optional_access();
        return value_;
    }
    constexpr double value_or(double absent) const noexcept {
        return has_value() ? value_ : absent;
    }
    constexpr void reset() noexcept { value_ = std::bit_cast<double>(kAbsentBits); }

    constexpr operator std::optional<double>() const noexcept {
        return has_value() ? std::optional<double>(value_) : std::nullopt;
    }

    // As std::optional compares: two absent values are equal, an absent one equals no value.
    friend constexpr bool operator==(const OptionalValue& a, const OptionalValue& b) noexcept {
        return a.has_value() == b.has_value() && (!a.has_value() || a.value_ == b.value_);
    }
    friend constexpr bool operator==(const OptionalValue& a, double b) noexcept {
        return a.has_value() && a.value_ == b;
    }
    friend constexpr bool operator==(const OptionalValue& a, std::nullopt_t) noexcept {
        return !a.has_value();
    }

private:
    double value_ = std::bit_cast<double>(kAbsentBits);
};

}  // namespace fc
