/*
 * Resolves colour names to light or dark values from one table fixed at compile time. Lookup is a
 * binary search, so the table must stay in name order, which is checked while building. A lookup
 * without an appearance uses the recorded current one and passes it on to the two-argument form,
 * where the search and the choice of value happen. The list of names is built from the same table,
 * so the two cannot drift apart.
 */
#include "ui/named_color.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace ui {

namespace {

// One table row. The name is a view of a string literal, which lasts as long as the program, so
// rows and views copied from them never dangle. Both colours are plain six-digit hex numbers,
// handed to Color::fromRGB unchanged.
struct NamedValue {
    std::string_view name;
    std::uint32_t light;
    std::uint32_t dark;
};

// Sorted by name. The colours of texts keep a contrast of at least 3:1 against the backgrounds
// they are drawn on, in both appearances.
constexpr std::array kColors{
    NamedValue{"c.bar", 0xFFFFFF, 0x20252E},
    NamedValue{"c.bd.editing", 0x2F7CF6, 0x4C8DFF},
    NamedValue{"c.bd.normal", 0xD5D9E0, 0x3A404C},
    NamedValue{"c.bg", 0xFFFFFF, 0x1B1F27},
    NamedValue{"c.bg.buy", 0xE53935, 0xE0393E},
    NamedValue{"c.bg.close", 0x2F7CF6, 0x2F6FD6},
    NamedValue{"c.bg.group", 0xF0F2F5, 0x232833},
    NamedValue{"c.bg.header", 0xF0F2F5, 0x232833},
    NamedValue{"c.bg.left", 0xF3F5F8, 0x20252E},
    NamedValue{"c.bg.main", 0xF7F8FA, 0x161A22},
    NamedValue{"c.bg.menu", 0xFFFFFF, 0x232833},
    NamedValue{"c.bg.right", 0xFFFFFF, 0x1B1F27},
    NamedValue{"c.bg.section", 0xF0F2F5, 0x232833},
    NamedValue{"c.bg.sell", 0x16A05A, 0x1BA35E},
    NamedValue{"c.bg.stoploss", 0xF29D38, 0xE08A2A},
    NamedValue{"c.bg.switch0", 0xDCDFE5, 0x3A404C},
    NamedValue{"c.bg.switch1", 0x2F7CF6, 0x2F7CF6},
    NamedValue{"c.bg.table", 0xF5F6F8, 0x161A22},
    NamedValue{"c.bill.bg", 0xF5F6F8, 0x161A22},
    NamedValue{"c.bill.tf", 0xFFFFFF, 0x232833},
    NamedValue{"c.bill.top", 0xFFFFFF, 0x20252E},
    NamedValue{"c.btn.blue", 0x2F7CF6, 0x2F6FD6},
    NamedValue{"c.btn.fold", 0xF0F2F5, 0x2A303B},
    NamedValue{"c.btn.gray", 0xC4C8CF, 0x3A404C},
    NamedValue{"c.cell.check0", 0xC4C8CF, 0x5A616D},
    NamedValue{"c.cell.check1", 0xB8D4FF, 0x2F6FD6},
    NamedValue{"c.cell.header", 0xF0F2F5, 0x232833},
    NamedValue{"c.cell.header2", 0xF0F2F5, 0x232833},
    NamedValue{"c.cell.light", 0xF7F8FA, 0x232833},
    NamedValue{"c.cell.menu", 0xF7F8FA, 0x232833},
    NamedValue{"c.cell.menu.btn", 0x2F7CF6, 0x2F6BD8},
    NamedValue{"c.cell.menu.title", 0xFFFFFF, 0xE6E6E6},
    NamedValue{"c.cell.order", 0xFFFFFF, 0x1B1F27},
    NamedValue{"c.cell.select", 0xE6F0FF, 0x2C3A52},
    NamedValue{"c.cell.value", 0x1F2329, 0xE6E6E6},
    NamedValue{"c.contract.border", 0x80868F, 0x8C93A0},
    NamedValue{"c.contract.name", 0x1F2329, 0xE6E6E6},
    NamedValue{"c.dialog.header", 0xF0F2F5, 0x2A303B},
    NamedValue{"c.ex.top", 0xF5F6F8, 0x232833},
    NamedValue{"c.ex.top.title", 0x1F2329, 0xE6E6E6},
    NamedValue{"c.fall", 0x15995A, 0x1EB464},
    NamedValue{"c.flat", 0x858585, 0x9A9A9A},
    NamedValue{"c.handicap.line", 0xE3E6EB, 0x2E3440},
    NamedValue{"c.header.title", 0x5C6370, 0x9AA0AA},
    NamedValue{"c.hint", 0x80868F, 0x6B7280},
    NamedValue{"c.icon.tint", 0x5C6370, 0x9AA0AA},
    NamedValue{"c.indicator", 0x2F7CF6, 0x4C8DFF},
    NamedValue{"c.kb.bg", 0xD5D9E0, 0x161A22},
    NamedValue{"c.kb.close", 0x5C6370, 0x9AA0AA},
    NamedValue{"c.kb.func", 0xE3E6EB, 0x262B35},
    NamedValue{"c.kb.light", 0xF0F2F5, 0x3A404C},
    NamedValue{"c.kb.num", 0xFFFFFF, 0x2F3542},
    NamedValue{"c.kb.top", 0xF5F6F8, 0x232833},
    NamedValue{"c.kb.top.prompt", 0x858585, 0x7B818C},
    NamedValue{"c.left.header", 0xF0F2F5, 0x232833},
    NamedValue{"c.light", 0xEEF1F5, 0x2A303B},
    NamedValue{"c.line.avg", 0xD48806, 0xF5C242},
    NamedValue{"c.line.candle.fall", 0x16A05A, 0x1EB464},
    NamedValue{"c.line.candle.flat", 0x8C8C8C, 0x9A9A9A},
    NamedValue{"c.line.candle.rise", 0xE53935, 0xF23C3C},
    NamedValue{"c.line.common.1", 0x1F2329, 0xFFFFFF},
    NamedValue{"c.line.common.2", 0xD4A600, 0xFFD500},
    NamedValue{"c.line.common.3", 0xC026D3, 0xE040FB},
    NamedValue{"c.line.common.4", 0x16A34A, 0x2FC25B},
    NamedValue{"c.line.common.5", 0x1D6FE0, 0x2F8CFF},
    NamedValue{"c.line.common.6", 0x7C5CE6, 0x8C6CFF},
    NamedValue{"c.line.common.7", 0x00A3A3, 0x00C8C8},
    NamedValue{"c.line.common.8", 0xE0456A, 0xFF5A7A},
    NamedValue{"c.line.common.9", 0xE8890C, 0xFF9F1A},
    NamedValue{"c.line.dash", 0xA0A6B0, 0x6B7280},
    NamedValue{"c.line.fall", 0x16A05A, 0x1EB464},
    NamedValue{"c.line.main", 0x2F5CD6, 0xE0E0E0},
    NamedValue{"c.line.reticle", 0x5C6370, 0x8C8C8C},
    NamedValue{"c.main", 0x1F2329, 0xE6E6E6},
    NamedValue{"c.main.section", 0xF7F8FA, 0x1E232B},
    NamedValue{"c.mark.main", 0x2F7CF6, 0x4C8DFF},
    NamedValue{"c.menu", 0xFFFFFF, 0x232833},
    NamedValue{"c.nav", 0xF5F6F8, 0x20252E},
    NamedValue{"c.nav.line", 0xE3E6EB, 0x2E3440},
    // The screens' bars stay dark in both themes: their titles and buttons are white.
    NamedValue{"c.nav.line2", 0x1A1F27, 0x2E3440},
    NamedValue{"c.nav2", 0x2A3140, 0x20252E},
    NamedValue{"c.rise", 0xE53935, 0xF23C3C},
    NamedValue{"c.secondary", 0x5C6370, 0x9AA0AA},
    NamedValue{"c.section", 0xFFFFFF, 0x20252E},
    NamedValue{"c.section.border", 0xE3E6EB, 0x2E3440},
    NamedValue{"c.section.light", 0xF7F8FA, 0x2A303B},
    NamedValue{"c.section.title0", 0x5C6370, 0x9AA0AA},
    NamedValue{"c.section.title1", 0x2F7CF6, 0x4C8DFF},
    NamedValue{"c.separator", 0xE3E6EB, 0x2E3440},
    NamedValue{"c.separator2", 0xEEF0F3, 0x262B35},
    NamedValue{"c.stale", 0x7A82A8, 0x70779C},
    NamedValue{"c.statistic", 0xF5F6F8, 0x20252E},
    NamedValue{"c.stoploss.bottom", 0xFFFFFF, 0x20252E},
    NamedValue{"c.stoploss.section0", 0xF7F8FA, 0x1E232B},
    NamedValue{"c.stoploss.section1", 0xFFFFFF, 0x232833},
    NamedValue{"c.switch.border", 0xC4C8CF, 0x3A404C},
    NamedValue{"c.switch.title0", 0x5C6370, 0x9AA0AA},
    NamedValue{"c.switch.title1", 0xFFFFFF, 0xFFFFFF},
    NamedValue{"c.tab.bg", 0xFFFFFF, 0x20252E},
    NamedValue{"c.tab.normal", 0x858585, 0x7B818C},
    NamedValue{"c.tab.select", 0x2F7CF6, 0x4C8DFF},
    NamedValue{"c.text.inverted", 0x333840, 0xD9DCE1},
    NamedValue{"c.text.yellow", 0xB87700, 0xF5C242},
    NamedValue{"c.tf.border", 0xD5D9E0, 0x3A404C},
    NamedValue{"c.tf.border2", 0xE3E6EB, 0x2E3440},
    NamedValue{"c.tf.border3", 0xC4C8CF, 0x4A505C},
    NamedValue{"c.trade.top", 0xFFFFFF, 0x20252E},
};

// Stops the build when a row is out of place; the binary search in namedColor could otherwise miss
// a name that is in the table. Order is by character code, where a dot comes before digits and
// letters: "c.nav.line2" precedes "c.nav2", and "c.cell.menu" precedes "c.cell.menu.btn". Two rows
// with equal names would pass, and the lookup would then find the first.
static_assert(std::is_sorted(kColors.begin(), kColors.end(),
                             [](const NamedValue& a, const NamedValue& b) {
                                 return a.name < b.name;
                             }));

// The names alone, in table order, because a span of string views needs them side by side and in
// kColors they are interleaved with the colour values. The size comes from kColors, so a new row
// shows up here with no other edit.
constexpr auto kNames = [] {
    std::array<std::string_view, kColors.size()> names{};
    for (std::size_t i = 0; i < kColors.size(); ++i) names[i] = kColors[i].name;
    return names;
}();

// Shared by the whole program and read afresh at each lookup that names no appearance.
Appearance gAppearance = Appearance::dark;

}  // namespace

Appearance currentAppearance() {
    return gAppearance;
}

// Colours handed out earlier keep the value they were resolved to, so code that stores one must
// look it up again after a change.
void setCurrentAppearance(Appearance appearance) {
    gAppearance = appearance;
}

std::optional<Color> namedColor(std::string_view name) {
    return namedColor(name, gAppearance);
}

// Leaves the current appearance untouched, so a caller can ask for either value at any time. For
// "c.main" it takes 0xE6E6E6 when dark and 0x1F2329 when light.
std::optional<Color> namedColor(std::string_view name, Appearance appearance) {
    // Finds the first row whose name is not less than the one asked for. That row need not be a
    // match: "c.bg.foo" lands on "c.bg.group".
    auto it = std::lower_bound(kColors.begin(), kColors.end(), name,
                               [](const NamedValue& v, std::string_view n) { return v.name < n; });
    // The end test must come first, since a name past the last row, such as "c.zzz", leaves no row
    // to read. An empty name lands on the first row and fails the comparison.
    if (it == kColors.end() || it->name != name) return std::nullopt;
    return Color::fromRGB(appearance == Appearance::dark ? it->dark : it->light, 1.0);
}

// The span points into a constant array that lives as long as the program, so callers may keep it.
std::span<const std::string_view> namedColorNames() {
    return kNames;
}

}  // namespace ui
