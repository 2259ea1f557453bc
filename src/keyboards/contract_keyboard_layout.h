#pragma once

// The contract keyboard: a grid of keys inset from the left and right edges. Sizes in points.

namespace fc {

inline constexpr double contractKeyboardInset = 8.0;
inline constexpr double contractKeyboardKeyGap = 8.0;
inline constexpr double contractKeyboardKeyHeight = 40.0;

// The width of a contract key on a screen `screenWidth` wide: as many keys a row (4, 3 or 2)
// as still leave each at least 70 wide, otherwise one key a row.
double contractKeyboardKeyWidth(double screenWidth);

// The keyboard's height, header included, above a safe-area inset `safeBottom`: 0.55 of the width.
double contractKeyboardHeight(double screenWidth, double safeBottom);

}  // namespace fc
