/*
 * Computes key frames for the price and lots keyboards by plain arithmetic, without touching a
 * widget. Each function first takes the hairlines off the screen's width and shares the rest among
 * the columns, then derives the row height from the key width and the total height from the rows.
 * Frames are left fractional, so whoever places the keys must round them.
 */
#include "keyboards/keyboard_layouts.h"

#include <algorithm>

#include "keyboards/keyboard_view.h"

namespace fc {

PriceKeyboardLayout priceKeyboardLayout(double screenWidth, double scale, double safeBottom) {
    PriceKeyboardLayout l;
    const double h = 1.0 / scale;
    l.hairline = h;
    // Five columns leave four gaps: 377 points at scale 2 give (377 - 2) / 5 = 75, a key height of
    // 45 and a grid 181.5 high.
    l.keyWidth = (screenWidth - 4 * h) / 5;
    l.keyHeight = 0.6 * l.keyWidth;
    l.gridHeight = 3 * h + 4 * l.keyHeight;
    l.height = l.gridHeight + keyboardTopBarHeight + safeBottom;
    // The five term keys span the height of the four grid rows.
    l.termKeyHeight = (l.gridHeight - 4 * h) / 5;
    for (int k = 0; k < 5; ++k) {
        l.termKeys[static_cast<std::size_t>(k)] = {0, k * (l.termKeyHeight + h), l.keyWidth,
                                                   l.termKeyHeight};
    }
    for (int i = 0; i < 16; ++i) {
        // Column 0 belongs to the term keys, hence the column + 1 below: key 6 is in column 2, row
        // 1, and starts three key steps from the left.
        const int column = i % 4;
        const int row = i / 4;
        l.gridKeys[static_cast<std::size_t>(i)] = {
            (l.keyWidth + h) * (column + 1), (l.keyHeight + h) * row, l.keyWidth, l.keyHeight};
    }
    return l;
}

NumberKeyboardLayout numberKeyboardPortraitLayout(double screenWidth, double scale,
                                                  double safeBottom) {
    NumberKeyboardLayout l;
    const double h = 1.0 / scale;
    l.hairline = h;
    l.keyWidth = (screenWidth - 3 * h) / 4;
    l.keyHeight = 0.5 * l.keyWidth;
    l.gridHeight = 3 * h + 4 * l.keyHeight;
    l.height = l.gridHeight + keyboardTopBarHeight + safeBottom;
    const double kw = l.keyWidth;
    const double kh = l.keyHeight;
    for (int i = 0; i < 10; ++i) {
        // Index 9 falls in column 0 of row 3 and is widened over the gap into column 1, which
        // leaves column 2 of that row to delete.
        const bool zero = i == 9;
        l.digitKeys[static_cast<std::size_t>(i)] = {(kw + h) * (i % 3), (kh + h) * (i / 3),
                                                    zero ? 2 * kw + h : kw, kh};
    }
    l.deleteKey = {2 * (kw + h), 3 * (kh + h), kw, kh};
    l.plusKey = {3 * (kw + h), 0, kw, 2 * kh + h};
    l.minusKey = {3 * (kw + h), 2 * (kh + h), kw, 2 * kh + h};
    return l;
}

NumberKeyboardLayout numberKeyboardLandscapeLayout(double screenWidth, double scale,
                                                   double safeBottom) {
    constexpr double kMaxKeyWidth = 64;
    constexpr int kKeys = 11;  // ten digits and delete
    NumberKeyboardLayout l;
    const double h = 1.0 / scale;
    l.hairline = h;
    const double available = screenWidth - h * (kKeys - 1);
    const double width = available / kKeys;
    // At scale 2 a screen 812 wide has 807 for 11 keys, about 73 each, so they are capped at 64
    // with a margin of 51.5. The fixed height of 40 equals 64 / 1.6, so the height does not jump
    // where the cap sets in.
    if (width > kMaxKeyWidth) {
        l.keyWidth = kMaxKeyWidth;
        l.leftMargin = (available - kMaxKeyWidth * kKeys) / 2;
        l.gridHeight = 40;
    } else {
        l.keyWidth = width;
        l.leftMargin = 0;
        l.gridHeight = width / 1.6;
    }
    // The keys fit the row.
    l.keyHeight = l.gridHeight;
    l.height = keyboardTopBarHeight + l.gridHeight + safeBottom;
    auto frame = [&](int i) {
        return ui::Rect{l.leftMargin + i * (l.keyWidth + h), 0, l.keyWidth, l.keyHeight};
    };
    for (int i = 0; i < 10; ++i) l.digitKeys[static_cast<std::size_t>(i)] = frame(i);
    l.deleteKey = frame(10);
    return l;
}

}  // namespace fc
