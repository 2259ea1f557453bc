#pragma once

// Where the keys of the price and lots keyboards go, in points, for a screen `screenWidth` wide
// with `scale` pixels per point. Keys lie one hairline (one device pixel) apart; frames are in the
// key container under the 40-point top bar; `height` is the whole keyboard's, bottom inset
// included.

#include <array>

#include "ui/geometry.h"

namespace fc {

// The price keyboard: a column of five term keys at the left, then a grid of four rows of four.
struct PriceKeyboardLayout {
    double hairline = 0;
    double keyWidth = 0;
    double keyHeight = 0;
    double gridHeight = 0;
    double termKeyHeight = 0;
    double height = 0;
    std::array<ui::Rect, 5> termKeys{};
    std::array<ui::Rect, 16> gridKeys{};  // row by row
};
PriceKeyboardLayout priceKeyboardLayout(double screenWidth, double scale, double safeBottom);

// The lots keyboard. Portrait: digits in three columns ("0" two keys wide in the last row),
// delete beside it, "+" and "-" two rows tall at the right. Landscape: the digits and delete in
// one row, at most 64 wide each and centred when capped, "+" and "-" not shown.
struct NumberKeyboardLayout {
    double hairline = 0;
    double keyWidth = 0;
    double keyHeight = 0;
    double gridHeight = 0;  // the keys' area (the row height in landscape)
    double leftMargin = 0;
    double height = 0;
    std::array<ui::Rect, 10> digitKeys{};  // "1" to "9", then "0"
    ui::Rect deleteKey;
    ui::Rect plusKey;  // empty in landscape
    ui::Rect minusKey;
};
NumberKeyboardLayout numberKeyboardPortraitLayout(double screenWidth, double scale,
                                                  double safeBottom);
NumberKeyboardLayout numberKeyboardLandscapeLayout(double screenWidth, double scale,
                                                   double safeBottom);

}  // namespace fc
