/*
 * Checks that lines are numbered from 0, so index 7 reaches ma8, and that bounds start at 0.
 */
#include "indicator_charts/indicator_series.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

TEST(IndicatorSeriesTest, NumberedLinesFollowTheirNames) {
    MALineBody line;
    line.line(7).push_back({3, 4});
    ASSERT_EQ(line.ma8.size(), 1u);
    EXPECT_EQ(line.minValue, 0);
    EXPECT_EQ(line.maxValue, 0);
}

}  // namespace
}  // namespace fc
