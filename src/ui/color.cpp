/*
 * Builds colours from packed integers, hexadecimal text or 0 to 255 components, and mixes or
 * scales them. Text goes through `fromRGB` once parsed, so both share one bit layout.
 */
#include "ui/color.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace ui {

Color Color::fromRGB(std::int64_t value, double alpha) {
    // Unsigned, so a negative value simply gives its low bits: -1 is white.
    auto bits = static_cast<std::uint64_t>(value);
    return {static_cast<double>((bits >> 16) & 0xFF) / 255.0,
            static_cast<double>((bits >> 8) & 0xFF) / 255.0,
            static_cast<double>(bits & 0xFF) / 255.0, alpha};
}

std::optional<Color> Color::fromHex(std::string_view text) {
    if (text.starts_with('#')) text.remove_prefix(1);
    if (text.starts_with("0x")) text.remove_prefix(2);

    std::string digits(text);
    // "f80" becomes "ff8800". A sign counts as one of the three characters and is doubled too, so
    // "+12" is refused further down.
    if (digits.size() == 3)
        digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    if (digits.empty()) return std::nullopt;

    // A signed number: an optional sign, then hexadecimal digits only.
    std::string_view number(digits);
    // `from_chars` reads a minus but no plus, so the plus is dropped here; "+-1" must not pass as
    // -1.
    if (number.starts_with('+')) {
        number.remove_prefix(1);
        if (number.starts_with('-')) return std::nullopt;
    }
    std::int64_t value = 0;
    const char* end = number.data() + number.size();
    auto [stop, error] = std::from_chars(number.data(), end, value, 16);
    // Refuses numbers beyond 64 bits and text with anything left after the digits.
    if (error != std::errc() || stop != end) return std::nullopt;
    return fromRGB(value, 1.0);
}

Color Color::grey(std::int64_t level) {
    double g = static_cast<double>(static_cast<std::uint64_t>(level) & 0xFF) / 255.0;
    return {g, g, g, 1.0};
}

Color Color::from255(double red, double green, double blue) {
    return {red / 255.0, green / 255.0, blue / 255.0, 1.0};
}

Color Color::blend(const Color& other, double fraction) const {
    // `clamp` would let a NaN through into every component.
    double f = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    auto mix = [f](double a, double b) { return a * (1.0 - f) + b * f; };
    return {mix(red, other.red), mix(green, other.green), mix(blue, other.blue),
            mix(alpha, other.alpha)};
}

Color Color::scaled(double factor) const {
    return {red * factor, green * factor, blue * factor, alpha};
}

}  // namespace ui
