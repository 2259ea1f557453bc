/*
 * Checks how colours are parsed from hex text, built from numbers, blended and scaled. The parsing
 * and blending tests run tables of cases, and the results are compared channel by channel in
 * expectColor. Text that cannot be parsed must give an empty optional, not a default colour.
 */
#include "ui/color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace ui {
namespace {

// Channels are doubles that come from divisions and products, so they are compared within 1e-12
// rather than exactly.
void expectColor(const Color& actual, const Color& expected, const std::string& label = {}) {
    EXPECT_NEAR(actual.red, expected.red, 1e-12) << label;
    EXPECT_NEAR(actual.green, expected.green, 1e-12) << label;
    EXPECT_NEAR(actual.blue, expected.blue, 1e-12) << label;
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-12) << label;
}

TEST(ColorTest, FromHexText) {
    const Color white{1, 1, 1}, red{1, 0, 0}, green{0, 1, 0};
    struct Case {
        const char* text;
        std::optional<Color> expected;
    };
    // The rows fix the order of the steps: one # is dropped, then one 0x, then three remaining
    // characters are doubled, then the rest is read as a signed 64-bit hex number and its low 24
    // bits are kept. So -FF becomes --FFFF and is refused, while 80FF0000 keeps FF0000.
    for (const Case& c : {
             Case{"#FFF", white},
             Case{"fff", white},
             Case{"0x00FF00", green},
             Case{"#0x00ff00", green},
             Case{"80FF0000", red},  // alpha digits are ignored
             Case{"#123456", Color::fromRGB(0x123456, 1.0)},
             Case{"+FF0000", red},
             Case{"-1", white},                // the low 24 bits of -1
             Case{"7FFFFFFFFFFFFFFF", white},  // the largest signed value
             Case{"#", std::nullopt},
             Case{"", std::nullopt},
             Case{"0x", std::nullopt},
             Case{"GG", std::nullopt},
             Case{"0X00FF00", std::nullopt},  // only a lower-case x is a prefix
             Case{"##FFF", std::nullopt},
             Case{"FF 000", std::nullopt},
             Case{"+", std::nullopt},
             Case{"+-FF", std::nullopt},
             Case{"8000000000000000", std::nullopt},  // beyond the signed range
             Case{"-FF", std::nullopt},               // three characters are doubled first
         }) {
        auto color = Color::fromHex(c.text);
        // Must be an ASSERT, since the next line dereferences the expected value. The quotes make
        // an empty text visible in the failure message.
        ASSERT_EQ(color.has_value(), c.expected.has_value()) << '"' << c.text << '"';
        if (color) expectColor(*color, *c.expected, c.text);
    }
}

TEST(ColorTest, NumericConstructors) {
    expectColor(Color::fromRGB(0x336699, 0.5), {0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 0.5});
    // The top byte 0x7F is dropped; alpha comes from the argument alone.
    expectColor(Color::fromRGB(0x7F336699, 1.0), {0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 1.0});
    // 0x180 keeps its low byte, 0x80, instead of being clamped to 255.
    expectColor(Color::grey(0x180), {0x80 / 255.0, 0x80 / 255.0, 0x80 / 255.0, 1.0});
    expectColor(Color::from255(255, 51, 0), {1.0, 0.2, 0.0, 1.0});
}

TEST(ColorTest, BlendClampsTheFraction) {
    const Color self{0.2, 0.4, 0.6, 1.0};
    const Color other{1.0, 0.0, 0.5, 0.0};
    struct Case {
        double fraction;
        Color expected;
    };
    // At 0.25 red is 0.2 + 0.25 × (1.0 − 0.2) = 0.4, and alpha is blended the same way, from 1.0
    // to 0.75. NaN counts as 0.
    for (const Case& c : {Case{0.0, self}, Case{-1.0, self}, Case{1.0, other}, Case{1.5, other},
                          Case{0.25, {0.4, 0.3, 0.575, 0.75}},
                          Case{std::numeric_limits<double>::quiet_NaN(), self}}) {
        expectColor(self.blend(other, c.fraction), c.expected, std::to_string(c.fraction));
    }
}

TEST(ColorTest, ScalingLeavesAlphaAndDoesNotClamp) {
    // Blue goes to 0.6 × 2 = 1.2 and stays above 1.
    expectColor(Color{0.4, 0.5, 0.6, 0.3}.scaled(2.0), {0.8, 1.0, 1.2, 0.3});
    expectColor(Color{0.4, 0.5, 0.6, 0.3}.scaled(0.5), {0.2, 0.25, 0.3, 0.3});
}

}  // namespace
}  // namespace ui
