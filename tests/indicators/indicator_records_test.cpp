#include "indicators/indicator_records.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>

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

// A record's field is a double of its own that may be absent: every double, NaN included, is kept
// as a present value, and it reads and compares as std::optional<double> does.
TEST(IndicatorRecordsTest, FieldsKeepEveryValueAndTheirAbsence) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double v :
         {0.0, -0.0, 3510.25, -1e300, nan, -nan, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(v);
        MABody record;
        record.ma4 = v;
        ASSERT_TRUE(record.ma4);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*record.ma4), std::bit_cast<std::uint64_t>(v));
        const std::optional<double> read = record.field(3);
        ASSERT_TRUE(read);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(v));
        EXPECT_FALSE(record.ma4 == MABody{}.ma4);
    }
    const MABody empty;
    EXPECT_FALSE(empty.ma1.has_value());
    EXPECT_EQ(std::optional<double>(empty.ma1), std::nullopt);
    EXPECT_EQ(empty.ma1, empty.ma2);
    EXPECT_FALSE(empty.ma1 == 0.0);
    EXPECT_EQ(empty.ma1.value_or(-2), -2);
    EXPECT_THROW(static_cast<void>(empty.ma1.value()), std::bad_optional_access);
    MABody cleared;
    cleared.ma1 = 5;
    cleared.ma1 = std::optional<double>();
    EXPECT_EQ(cleared.ma1, std::nullopt);
}

}  // namespace
}  // namespace fc
