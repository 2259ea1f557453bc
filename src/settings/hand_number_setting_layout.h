#pragma once

// The default lots screen: exchanges in the left table, the chosen exchange's commodities with
// their default lots in the right table, below a header with the column titles. Sizes in points.

namespace fc::hand_number_setting_layout {

inline constexpr double leftCellHeight = 55.0;                   // every row of the left table
inline constexpr double leftTableWidth = leftCellHeight * 1.55;  // 85.25, not rounded
inline constexpr double rightCellHeight = 44.0;   // every row of any other table of the screen
inline constexpr double headerViewHeight = 40.0;  // the column titles above the right table

}  // namespace fc::hand_number_setting_layout
