#pragma once

// The over-price setting screen: exchanges in the left table, the chosen exchange's commodity
// settings in the right table below a column header. Sizes in points.

namespace fc {

inline constexpr double overPriceLeftRowHeight = 55.0;
inline constexpr double overPriceLeftTableWidth = overPriceLeftRowHeight * 1.55;
inline constexpr double overPriceRightRowHeight = 44.0;
inline constexpr double overPriceHeaderHeight = 40.0;

}  // namespace fc
