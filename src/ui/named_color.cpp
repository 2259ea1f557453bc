#include "ui/named_color.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace ui {

namespace {

struct NamedValue {
    std::string_view name;
    std::uint32_t rgb;
};

// Sorted by name.
constexpr std::array kColors{
    NamedValue{"c.bg.main", 0x161A22},
    NamedValue{"c.fall", 0x1EB464},
    NamedValue{"c.flat", 0x9A9A9A},
    NamedValue{"c.line.avg", 0xF5C242},
    NamedValue{"c.line.candle.fall", 0x1EB464},
    NamedValue{"c.line.candle.flat", 0x9A9A9A},
    NamedValue{"c.line.candle.rise", 0xF23C3C},
    NamedValue{"c.line.common.1", 0xFFFFFF},
    NamedValue{"c.line.common.2", 0xFFD500},
    NamedValue{"c.line.common.3", 0xE040FB},
    NamedValue{"c.line.common.4", 0x2FC25B},
    NamedValue{"c.line.common.5", 0x2F8CFF},
    NamedValue{"c.line.common.6", 0x8C6CFF},
    NamedValue{"c.line.common.7", 0x00C8C8},
    NamedValue{"c.line.common.8", 0xFF5A7A},
    NamedValue{"c.line.common.9", 0xFF9F1A},
    NamedValue{"c.line.fall", 0x1EB464},
    NamedValue{"c.line.main", 0xE0E0E0},
    NamedValue{"c.line.reticle", 0x8C8C8C},
    NamedValue{"c.main", 0xE6E6E6},
    NamedValue{"c.rise", 0xF23C3C},
};

static_assert(std::is_sorted(kColors.begin(), kColors.end(),
                             [](const NamedValue& a, const NamedValue& b) {
                                 return a.name < b.name;
                             }));

}  // namespace

std::optional<Color> namedColor(std::string_view name) {
    auto it = std::lower_bound(kColors.begin(), kColors.end(), name,
                               [](const NamedValue& v, std::string_view n) { return v.name < n; });
    if (it == kColors.end() || it->name != name) return std::nullopt;
    return Color::fromRGB(it->rgb, 1.0);
}

}  // namespace ui
