#pragma once

// The sizes of the quote screens, in points.

namespace fc::quote_sizes {

// The home list.
inline constexpr int columnHeaderHeight = 32;  // the column header, between its two hairlines
inline constexpr int labelStripHeight = 44;    // the product labels, above the bottom inset
inline constexpr int bigTitleLeft = 48;  // the entry's name on the bar, after the drawer button
inline constexpr int bigTitleTop = 6;
inline constexpr int contractMenuHeight = 44;  // under a long-pressed row, across the window

// The market-depth page.
inline constexpr int depthSectionHeight = 44;  // "盘口", "成交明细", "多档行情"
inline constexpr int depthSubtitleInset = 60;  // the bar's two-line title, from either side

// The contract search bar, under the top inset.
inline constexpr int searchBarHeight = 44;
inline constexpr int searchBackWidth = 44;
inline constexpr int searchFieldGap = 8;  // after the back button
inline constexpr int searchBoxHeight = 30;
inline constexpr int searchIconInset = 8;  // the magnifier in the box
inline constexpr int searchIconSize = 20;
inline constexpr int searchTextLeft = 36;     // the text, after the magnifier
inline constexpr int searchFilterWidth = 35;  // "自选" and "主力"
inline constexpr int searchFilterHeight = 24;
inline constexpr int searchFilterGap = 12;  // between the box, the filters and the edge

}  // namespace fc::quote_sizes
