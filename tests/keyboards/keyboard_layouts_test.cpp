/*
 * Checks the size arithmetic of the price keyboard and of the lots keyboard, upright and sideways,
 * without a widget or a window. Each layout is computed once from a width, a pixel scale and a
 * bottom inset, and a table compares its fields with figures worked out by hand. A failing row
 * names itself and the later rows still run.
 */
#include "keyboards/keyboard_layouts.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

TEST(KeyboardLayoutsTest, SizesFollowTheScreenWidthAndScale) {
    // Five keys and four hairlines of 0.5 fill the width: (375 - 2) / 5 = 74.6. Four rows and
    // three hairlines make 180.54; the 40 bar and the inset of 34 bring it to 254.54.
    const auto price = priceKeyboardLayout(375, 2, 34);
    const auto lots = numberKeyboardPortraitLayout(375, 2, 34);
    // Eleven keys would be about 73.5 wide here, so the cap of 64 applies and the spare width
    // becomes two margins; at 568 they stay under the cap.
    const auto wide = numberKeyboardLandscapeLayout(812, 3, 21);
    const auto narrow = numberKeyboardLandscapeLayout(568, 2, 0);
    struct Case {
        const char* what;
        double actual;
        double expected;
    };
    for (const Case& c : {
             Case{"price hairline", price.hairline, 0.5},
             Case{"price key width", price.keyWidth, 74.6},
             Case{"price key height", price.keyHeight, 44.76},
             Case{"price grid", price.gridHeight, 180.54},
             Case{"price keyboard", price.height, 254.54},
             Case{"price term key", price.termKeyHeight, 35.708},
             Case{"last term key ends with the grid", price.termKeys[4].bottom(), 180.54},
             Case{"grid starts after the term column", price.gridKeys[0].x, 75.1},
             Case{"grid's last key ends at the right edge", price.gridKeys[15].right(), 375},
             Case{"grid's last row", price.gridKeys[12].y, 3 * 45.26},
             Case{"lots key width", lots.keyWidth, 93.375},
             Case{"lots key height", lots.keyHeight, 46.6875},
             Case{"lots grid", lots.gridHeight, 188.25},
             Case{"lots keyboard", lots.height, 262.25},
             Case{"lots 0 width", lots.digitKeys[9].width, 187.25},
             Case{"lots 0 row", lots.digitKeys[9].y, 3 * 47.1875},
             Case{"lots delete beside 0", lots.deleteKey.x, lots.digitKeys[9].right() + 0.5},
             Case{"lots + two rows", lots.plusKey.height, 2 * 46.6875 + 0.5},
             Case{"lots - ends with the grid", lots.minusKey.bottom(), 188.25},
             Case{"landscape key capped", wide.keyWidth, 64},
             Case{"landscape margin", wide.leftMargin, (812 - 10.0 / 3 - 704) / 2},
             Case{"landscape row", wide.gridHeight, 40},
             Case{"landscape keyboard", wide.height, 80 + 21},
             Case{"landscape delete ends a margin from the edge", wide.deleteKey.right(),
                  812 - wide.leftMargin},
             Case{"narrow landscape key", narrow.keyWidth, (568 - 5.0) / 11},
             Case{"narrow landscape margin", narrow.leftMargin, 0},
             Case{"narrow landscape row", narrow.gridHeight, (568 - 5.0) / 11 / 1.6},
         }) {
        EXPECT_NEAR(c.actual, c.expected, 1e-9) << c.what;
    }
    EXPECT_NEAR(wide.leftMargin, 52.33, 0.01);
    // The single landscape row has no + key.
    EXPECT_EQ(wide.plusKey.width, 0);
}

}  // namespace
}  // namespace fc
