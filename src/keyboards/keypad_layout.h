#pragma once

// The keypad shared by the stop-loss price, condition-order and fluctuation keyboards: a 40-point
// header, then keys one hairline apart in a four-column grid whose fourth column holds tall step
// keys. Sizes in points, toolkit-free; the keyboards place their key views by these frames.

#include <string>
#include <vector>

#include "ui/geometry.h"

namespace fc {

// One key: its title (what the key reports) and its frame inside the keyboard's key area.
struct KeypadKey {
    std::string title;
    ui::Rect frame;
};

// A keyboard's keys and its height without the safe-area inset below the keys.
struct KeypadLayout {
    // Keys of the row between the header and the key area (the condition-order keyboard's price
    // terms), framed inside that row; empty for the other keyboards.
    std::vector<KeypadKey> termKeys;
    double termRowHeight = 0.0;
    // Top of the key area below the header's bottom.
    double keyAreaTop = 0.0;
    std::vector<KeypadKey> keys;
    // Header, term row and keys; the keyboard adds its safe-area inset.
    double height = 0.0;
};

// Width and height of a grid key on a screen `screenWidth` wide with keys `gap` apart (one
// hairline): four columns fill the width exactly, and a key is half as high as it is wide.
double keypadKeyWidth(double screenWidth, double gap);
double keypadKeyHeight(double screenWidth, double gap);

// "1" "2" "3" / "4" "5" "6" / "7" "8" "9" / "." "0" "⌫", and in the fourth column "+" over the
// first two rows and "-" over the last two.
KeypadLayout stopLossKeypadLayout(double screenWidth, double gap);

// The stop-loss keypad under a row of the price terms "触发价", "市价", "超价" that fill the width,
// each 0.9 of a grid row high, one hairline above the grid.
KeypadLayout conditionOrderKeypadLayout(double screenWidth, double gap);

// "1" "2" "3" / "4" "5" "6" / "7" "8" "9" / "." "0" "±", and in the fourth column "+", "-" and
// "⌫", each a third of the grid's height, one hairline apart.
KeypadLayout fluctuationKeypadLayout(double screenWidth, double gap);

}  // namespace fc
