/*
 * Works out key width, row height and grid height from the screen width and the hairline, then
 * compares three keypad layouts with those figures. Grid keys are looked up by title, so their
 * order in the list does not matter. The fixed figures at the end pin keypadKeyWidth, which the
 * loop itself relies on.
 */
#include "keyboards/keypad_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace fc {
namespace {

// The reference points into layout.keys, so the layout must outlive it. A missing title throws,
// which fails the test instead of dereferencing end().
const KeypadKey& keyTitled(const KeypadLayout& layout, std::string_view title) {
    auto it = std::find_if(layout.keys.begin(), layout.keys.end(),
                           [&](const KeypadKey& key) { return key.title == title; });
    if (it == layout.keys.end()) throw std::runtime_error("no key " + std::string(title));
    return *it;
}

TEST(KeypadLayoutTest, KeysFillTheWidthAndStackOneHairlineApart) {
    struct Case {
        double width;
        double gap;  // one device pixel
    };
    for (const Case& c : {Case{375, 0.5}, Case{414, 1.0 / 3}, Case{320, 1.0}}) {
        SCOPED_TRACE(c.width);
        const double g = c.gap;
        // Three hairlines part four columns: (375 - 3 * 0.5) / 4 = 93.375.
        const double w = keypadKeyWidth(c.width, g);
        const double h = w / 2;
        // Four rows with hairlines only between them: 3 * 0.5 + 4 * 46.6875 = 188.25 at width 375.
        const double grid = 3 * g + 4 * h;

        const KeypadLayout stopLoss = stopLossKeypadLayout(c.width, g);
        ASSERT_EQ(stopLoss.keys.size(), 14u);
        EXPECT_DOUBLE_EQ(keyTitled(stopLoss, "3").frame.right() + g + w, c.width);
        EXPECT_EQ(keyTitled(stopLoss, "⌫").frame, (ui::Rect{2 * (w + g), 3 * (h + g), w, h}));
        EXPECT_DOUBLE_EQ(keyTitled(stopLoss, "+").frame.bottom() + g,
                         keyTitled(stopLoss, "-").frame.top());
        EXPECT_DOUBLE_EQ(keyTitled(stopLoss, "-").frame.right(), c.width);
        EXPECT_DOUBLE_EQ(keyTitled(stopLoss, "-").frame.bottom(), grid);
        EXPECT_DOUBLE_EQ(stopLoss.height, 40 + grid);

        const KeypadLayout condition = conditionOrderKeypadLayout(c.width, g);
        // A wrong count ends the test here, because termKeys[0] to termKeys[2] are read below.
        ASSERT_EQ(condition.termKeys.size(), 3u);
        EXPECT_EQ(condition.termKeys[0].title, "触发价");
        EXPECT_DOUBLE_EQ(condition.termKeys[2].frame.right(), c.width);
        EXPECT_DOUBLE_EQ(condition.termKeys[1].frame.left(),
                         condition.termKeys[0].frame.right() + g);
        EXPECT_DOUBLE_EQ(condition.termRowHeight, 0.9 * h);
        EXPECT_DOUBLE_EQ(condition.keyAreaTop, 0.9 * h + g);
        EXPECT_DOUBLE_EQ(condition.height, 40 + 0.9 * h + g + grid);
        EXPECT_EQ(condition.keys.size(), 14u);

        // The right-hand column of thirds is two hairlines taller than the grid.
        const KeypadLayout fluctuation = fluctuationKeypadLayout(c.width, g);
        ASSERT_EQ(fluctuation.keys.size(), 15u);
        EXPECT_EQ(keyTitled(fluctuation, "±").frame, keyTitled(stopLoss, "⌫").frame);
        EXPECT_DOUBLE_EQ(keyTitled(fluctuation, "+").frame.height, grid / 3);
        // Three keys of grid / 3 with two hairlines between them: 3 * 62.75 + 2 * 0.5 = 189.25 at
        // width 375.
        EXPECT_DOUBLE_EQ(keyTitled(fluctuation, "⌫").frame.bottom(), grid + 2 * g);
        EXPECT_DOUBLE_EQ(fluctuation.height, 40 + grid);
    }
    // The figures on a 375-point screen at scale 2.
    EXPECT_DOUBLE_EQ(keypadKeyWidth(375, 0.5), 93.375);
    EXPECT_DOUBLE_EQ(stopLossKeypadLayout(375, 0.5).height, 228.25);
}

}  // namespace
}  // namespace fc
