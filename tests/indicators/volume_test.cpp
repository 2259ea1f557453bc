/*
 * Checks how bars become chart series for two volume indicators: CJLChart sorts volumes into
 * rises, falls and flats, and OBVChart keeps a running sum that a higher close raises and a lower
 * close reduces. Both take the same path: calculate turns the bars into a body of indexed points
 * with a minimum and maximum, and a make function turns that body into drawable data and sets the
 * chart's left axis.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bar_series.h"
#include "chartstyle/chart_colors.h"
#include "indicator_charts/cjl_chart.h"
#include "indicator_charts/obv_chart.h"

namespace fc {
namespace {

using testing::candle;
using ::testing::IsEmpty;
using testing::points;
using testing::pointsNear;

// The fourth argument of candle is the close and the last the volume: a close of 11 against an
// open of 10 puts 300 in the rises. A bar lands in one split only, while volume keeps them all,
// and a point's x is its bar's index.
TEST(CJLTest, KLineBarsSplitByCloseAgainstOpen) {
    std::vector<TimeLineBody> bars{candle(10, 12, 9, 11, 300),
                                   candle(11, 11, 9, 10, 1200),
                                   candle(10, 10, 10, 10, 500),
                                   {.volume = 40}};
    bars[1].count = 7;
    auto body = CJLChart::calculate(bars);
    EXPECT_THAT(points(body->volume), pointsNear({{0, 300}, {1, 1200}, {2, 500}, {3, 40}}));
    EXPECT_THAT(points(body->volumeRises), pointsNear({{0, 300}}));
    EXPECT_THAT(points(body->volumeFalls), pointsNear({{1, 1200}}));
    EXPECT_THAT(points(body->volumeFlats),
                pointsNear({{2, 500}, {3, 40}}));  // absent prices count as 0
    // The values of indexs come from count; bars that leave it unset give 0.
    EXPECT_THAT(points(body->indexs), pointsNear({{0, 0}, {1, 7}, {2, 0}, {3, 0}}));
    EXPECT_EQ(body->minValue, 0);
    EXPECT_EQ(body->maxValue, 1200);
}

// Here a point is compared with the one before it, by avgPrice. The prices run 0, 5, absent, 4,
// and absent reads as 0, so volume 3 falls (5 to 0) and volume 4 rises (0 to 4).
TEST(CJLTest, TimeLinePointsSplitByTheAveragePriceChange) {
    std::vector<TimeLineBody> points_{{.avgPrice = 0, .volume = 1},
                                      {.avgPrice = 5, .volume = 2},
                                      {.volume = 3},
                                      {.avgPrice = 4, .volume = 4}};
    auto body = CJLChart::calculateIntraday(points_);
    EXPECT_THAT(points(body->volumeFlats), pointsNear({{0, 1}}));
    EXPECT_THAT(points(body->volumeRises), pointsNear({{1, 2}, {3, 4}}));
    EXPECT_THAT(points(body->volumeFalls), pointsNear({{2, 3}}));
}

TEST(CJLTest, ChartDataByChart) {
    ui::chart::CombinedChart chart;
    auto body =
        CJLChart::calculate(std::vector{candle(10, 10, 10, 10, 100), candle(10, 11, 9, 9, 200)});

    auto kline = CJLChart::makeChartData(body.get(), chart, false);
    // Neither bar rises, so the rises get no set and the falls stand at index 0. A wrong count
    // must end the test here, before the indexing below.
    ASSERT_EQ(kline->dataSetCount(), 2u);  // falls, then flats
    EXPECT_EQ(kline->dataSets()[0]->color(), ChartColors::candleFall());
    EXPECT_EQ(kline->dataSets()[1]->barBorderColor, ChartColors::candleRise());
    EXPECT_EQ(kline->dataSets()[1]->barBorderWidth, 0.5);
    EXPECT_EQ(chart.leftAxis().axisMinimum(), 0);
    EXPECT_DOUBLE_EQ(chart.leftAxis().axisMaximum(), 200 * 1.0001);

    auto timeLine = CJLChart::makeChartData(body.get(), chart, true);
    EXPECT_EQ(timeLine->dataSets()[0]->color(), ChartColors::lineFall());
    EXPECT_EQ(timeLine->dataSets()[1]->color(), ChartColors::common2());
    EXPECT_EQ(timeLine->dataSets()[1]->barBorderWidth, 0);

    // The chart's maximum was 200.02 above, so the 0 below shows that a null body also resets the
    // axis.
    EXPECT_EQ(CJLChart::makeChartData(nullptr, chart, false)->dataSetCount(), 0u);
    EXPECT_EQ(chart.leftAxis().axisMaximum(), 0);
}

TEST(OBVTest, RunningSumFromZero) {
    std::vector<TimeLineBody> bars{candle(0, 0, 0, 10, 5), candle(0, 0, 0, 11, 7),
                                   candle(0, 0, 0, 11, 3), candle(0, 0, 0, 9, 4)};
    auto body = OBVChart::calculate(bars);
    // The first bar only gives the starting close, so its volume of 5 is left out. Then 11 over 10
    // adds 7, the equal close adds nothing, and 9 under 11 takes off 4, leaving 3.
    EXPECT_THAT(points(body->obv), pointsNear({{0, 0}, {1, 7}, {2, 7}, {3, 3}}));
    EXPECT_EQ(body->minValue, 0);
    EXPECT_EQ(body->maxValue, 7);

    auto falling = OBVChart::calculate(
        std::vector{candle(0, 0, 0, 10, 5), candle(0, 0, 0, 9, 8), candle(0, 0, 0, 8, 2)});
    // The starting 0 counts towards the range, so a sum that only falls (0, -8, -10) has 0 as its
    // maximum.
    EXPECT_EQ(falling->maxValue, 0);
    EXPECT_EQ(falling->minValue, -10);
    ui::chart::CombinedChart chart;
    ASSERT_TRUE(OBVChart::makeLineData(falling.get(), chart));
    EXPECT_DOUBLE_EQ(chart.leftAxis().axisMinimum(), -10 * 0.9999);
}

TEST(OBVTest, TooFewClosesGiveNoLine) {
    EXPECT_FALSE(OBVChart::calculate({}));

    auto single = OBVChart::calculate(std::vector{candle(1, 1, 1, 1, 5)});
    EXPECT_THAT(single->obv, IsEmpty());
    // The body exists but holds no points, so its minimum is still the sentinel and not a real
    // bound: look at obv before using the range.
    EXPECT_EQ(single->minValue, kOBVMinimumSentinel);
    EXPECT_EQ(single->maxValue, 0);
    ui::chart::CombinedChart chart;
    EXPECT_FALSE(OBVChart::makeLineData(single.get(), chart));

    auto bars = testing::walk(10);
    // One absent close among ten bars empties the whole line; it is neither skipped nor read as 0.
    bars[4].closePrice.reset();
    EXPECT_THAT(OBVChart::calculate(bars)->obv, IsEmpty());
}

}  // namespace
}  // namespace fc
