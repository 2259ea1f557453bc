#pragma once

// The sizes of the account screens, in points.

namespace fc::account_sizes {

// The bank-card form's footer and the save button at its bottom.
inline constexpr int formFooterHeight = 70;
inline constexpr int formButtonHeight = 44;
inline constexpr int formFooterInset = 15;

// The broker search's bar: the text field beside the cancel button.
inline constexpr int searchFieldHeight = 32;
inline constexpr int searchFieldInset = 12;
inline constexpr int searchCancelWidth = 56;

// The broker picker's section bar under the title bar.
inline constexpr int sectionBarHeight = 44;

}  // namespace fc::account_sizes
