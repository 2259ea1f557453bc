#include "indicators/indicator_records.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

TEST(IndicatorRecordsTest, BoundsOfPresentFieldsOnly) {
    MABody negative;
    negative.ma2 = -3;
    negative.ma5 = -1;
    negative.ma8 = -7;
    EXPECT_EQ(negative.maxValue(), -1);
    EXPECT_EQ(negative.minValue(), -7);

    EXPECT_EQ(MABody{}.maxValue(), 0);
    EXPECT_EQ(MABody{}.minValue(), 0);

    // The bar position of a band is not one of its values.
    BOLLBody band{.x = 500, .mid = 10, .upper = 12, .lower = 8};
    EXPECT_EQ(band.maxValue(), 12);
    EXPECT_EQ(band.minValue(), 8);

    CRBody cr{.cr = 0.5, .ma3 = 2};
    EXPECT_EQ(cr.maxValue(), 2);
    EXPECT_EQ(cr.minValue(), 0.5);
}

TEST(IndicatorRecordsTest, NumberedFieldsFollowTheirNames) {
    PUBUBody record;
    record.field(0) = 1;
    record.field(5) = 6;
    EXPECT_EQ(record.pubu1, 1);
    EXPECT_EQ(record.pubu6, 6);
}

}  // namespace
}  // namespace fc
