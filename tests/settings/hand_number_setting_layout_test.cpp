#include "settings/hand_number_setting_layout.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

namespace layout = hand_number_setting_layout;

TEST(HandNumberSettingLayout, SizesOfTheDefaultLotsScreen) {
    EXPECT_EQ(layout::leftCellHeight, 55.0);
    // Derived from the row height, exactly a quarter point over 85: never rounded to a point.
    EXPECT_EQ(layout::leftTableWidth, 85.25);
    EXPECT_EQ(layout::rightCellHeight, 44.0);
    EXPECT_EQ(layout::headerViewHeight, 40.0);
}

}  // namespace
}  // namespace fc
