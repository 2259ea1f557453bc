#pragma once

#include <string>

namespace ui {

// A font as the views ask for it: a family, a size in points and a weight.
struct Font {
    enum class Weight { regular, medium, semibold, bold };

    // The system font: a sans-serif family that covers Chinese.
    static constexpr const char* systemFamily = "Noto Sans CJK SC";

    std::string family = systemFamily;
    double size = 17.0;
    Weight weight = Weight::regular;

    static Font system(double size, Weight weight = Weight::regular) {
        return {systemFamily, size, weight};
    }

    friend bool operator==(const Font&, const Font&) = default;
};

// The shared fonts, each made once on first use.
const Font& largeFont();   // 17, regular: menu rows and value labels
const Font& mediumFont();  // 15, regular: the price-warning list
const Font& smallFont();   // 13, regular: titles of the contract detail tab bar
const Font& badgeFont();   // 9.5, medium: the marker letter beside a contract name

}  // namespace ui
