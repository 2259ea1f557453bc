#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ui {

// A colour in the RGB model; every component runs from 0 to 1 (scaling may leave that range).
struct Color {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 1.0;

    constexpr Color() = default;
    constexpr Color(double red, double green, double blue, double alpha = 1.0)
        : red(red), green(green), blue(blue), alpha(alpha) {}

    // Red from bits 16-23, green from bits 8-15, blue from bits 0-7; higher bits are ignored.
    static Color fromRGB(std::int64_t value, double alpha);

    // "#RRGGBB", "0xRRGGBB", "RGB" (each digit doubled) and the like; opaque. A leading "#" and
    // then "0x" are dropped, the rest must be a signed 64-bit hexadecimal number, of which the
    // low 24 bits are the colour (so "AARRGGBB" is RRGGBB, opaque). Nothing for other texts.
    static std::optional<Color> fromHex(std::string_view text);

    // The low 8 bits of `level` for red, green and blue; opaque.
    static Color grey(std::int64_t level);

    // Red, green and blue from 0 to 255; opaque.
    static Color from255(double red, double green, double blue);

    // Each component moved `fraction` of the way to `other`'s; the fraction is clamped to 0...1
    // (a fraction that is not a number counts as 0).
    Color blend(const Color& other, double fraction) const;

    // Red, green and blue multiplied by `factor`, alpha unchanged, without clamping.
    Color scaled(double factor) const;

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace ui
