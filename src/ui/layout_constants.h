#pragma once

// Sizes shared by the views, in points.

#include <string_view>

namespace ui {

inline constexpr int navBarHeight = 44;         // navigation bar, below the top safe-area inset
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

}  // namespace ui
