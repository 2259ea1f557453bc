#pragma once

// Sizes shared by the views, in points.

#include <string_view>

namespace ui {

inline constexpr double navBarHeight = 44.0;    // navigation bar, below the top safe-area inset
inline constexpr double tabBarHeight = 49.0;    // item background of the contract detail tab bar
inline constexpr double margin = 12.0;          // edge insets, spacing between items
inline constexpr double borderWidth = 1.0;      // borders of framed controls, one-point separators
inline constexpr double indicatorHeight = 2.0;  // underline of the selected section title
inline constexpr double fieldCornerRadius = 2.0;   // login text fields
inline constexpr double buttonCornerRadius = 5.0;  // login button
inline constexpr double controlHeight = 40.0;      // rows, bars and input controls

// Joins several texts into one.
inline constexpr std::string_view listSeparator = ", ";

// One device pixel (1 / the main screen's scale), for hairline separators.
double onePixel();

// The over-price setting screen: exchanges in the left table, the chosen exchange's commodity
// settings in the right table below a column header.
inline constexpr double overPriceLeftRowHeight = 55.0;
inline constexpr double overPriceLeftTableWidth = overPriceLeftRowHeight * 1.55;
inline constexpr double overPriceRightRowHeight = 44.0;
inline constexpr double overPriceHeaderHeight = 40.0;

// The contract keyboard: a grid of keys inset from the left and right edges.
inline constexpr double contractKeyboardInset = 8.0;
inline constexpr double contractKeyboardKeyGap = 8.0;
inline constexpr double contractKeyboardKeyHeight = 40.0;

// The width of a contract key on a screen `screenWidth` wide: as many keys a row (4, 3 or 2)
// as still leave each at least 70 wide, otherwise one key a row.
double contractKeyboardKeyWidth(double screenWidth);

}  // namespace ui
