#pragma once

// The commission keyboard: a header over a short list of order-price choices. Sizes in points.

namespace fc {

inline constexpr double commissionKeyboardRowHeight = 44.0;
// The list starts this far below the header and is inset this far from the left and right edges.
inline constexpr double commissionKeyboardListGap = 10.0;
inline constexpr double commissionKeyboardListInset = 10.0;

// The keyboard's height on a screen `screenWidth` wide above a safe-area inset `safeBottom`:
// 0.55 of the width, but never less than the header and three rows.
double commissionKeyboardHeight(double screenWidth, double safeBottom);

}  // namespace fc
