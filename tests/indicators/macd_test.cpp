/*
 * Checks the MACD calculation on short close lists worked by hand, and the chart data built from
 * its result. calculate returns one body with the DIFF and DEA lines, the MACD bars, the same bars
 * split into rises and falls, and the bounds of the values. makeChartData turns that body into
 * line and bar sets and also changes the axes of the chart passed to it, so the later cases look
 * at both.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bar_series.h"
#include "chartstyle/chart_colors.h"
#include "indicator_charts/macd_chart.h"

namespace fc {
namespace {

using testing::closes;
using ::testing::IsEmpty;
using testing::points;
using testing::pointsNear;

TEST(MACDTest, WorkedExample) {
    // SHORT 2, LONG 3, M 2: weights 2/3, 1/2, 2/3. Bar 1: EMAs 12 and 11.5, DIFF 0.5, DEA 1/3,
    // bar (0.5 - 1/3) x 2 = 1/3.
    auto body = MACDChart::calculate(closes({10, 13}), std::vector{2, 3, 2});
    // Both EMAs start at the first close, 10, so everything is 0 at bar 0. Then 10 + 3 x 2/3 = 12
    // and 10 + 3 x 1/2 = 11.5.
    EXPECT_THAT(points(body->DIFF), pointsNear({{0, 0}, {1, 0.5}}));
    EXPECT_THAT(points(body->DEA), pointsNear({{0, 0}, {1, 1.0 / 3}}));
    EXPECT_THAT(points(body->MACD), pointsNear({{0, 0}, {1, 1.0 / 3}}));
    EXPECT_THAT(points(body->MACDRises), pointsNear({{1, 1.0 / 3}}));
    EXPECT_THAT(points(body->MACDFalls), pointsNear({{0, 0}}));  // a bar of exactly 0 falls
    EXPECT_EQ(body->minValue, 0);
    EXPECT_DOUBLE_EQ(body->maxValue, 0.5);
}

TEST(MACDTest, EdgeCases) {
    auto none = MACDChart::calculate({}, std::vector{12, 26, 9});
    EXPECT_THAT(none->DIFF, IsEmpty());
    // With no value to fold, both bounds keep their starting values.
    EXPECT_EQ(none->minValue, kMinimumSentinel);
    EXPECT_EQ(none->maxValue, 0);

    auto flat = MACDChart::calculate(closes({5, 5, 5, 5}), std::vector{12, 26, 9});
    EXPECT_EQ(flat->MACDFalls.size(), 4u);
    EXPECT_THAT(flat->MACDRises, IsEmpty());
    EXPECT_EQ(flat->minValue, 0);
    EXPECT_EQ(flat->maxValue, 0);

    // Falling closes: every value at or below 0, so the maximum stays at its start.
    auto falling = MACDChart::calculate(closes({10, 9, 8, 7}), std::vector{2, 3, 2});
    EXPECT_EQ(falling->maxValue, 0);
    EXPECT_LT(falling->minValue, 0);
}

TEST(MACDTest, ShortParameterListsUseTheDefaults) {
    const auto bars = testing::walk(100);
    const auto expected = points(MACDChart::calculate(bars, MACD::kDefaultParams)->MACD);
    // An empty list, one without its last number and one with a zero period must each give the
    // default series.
    for (auto params : {std::vector<int>{}, std::vector{12, 26}, std::vector{12, 0, 9}}) {
        EXPECT_EQ(points(MACDChart::calculate(bars, params)->MACD), expected);
    }
}

TEST(MACDTest, ChartDataAndAxes) {
    ui::chart::CombinedChart chart;
    chart.rightAxis().enabled = true;
    auto body = MACDChart::calculate(closes({10, 13, 12}), std::vector{2, 3, 2});
    auto [lines, bars] = MACDChart::makeChartData(body.get(), chart, std::nullopt, 0.1);
    ASSERT_EQ(lines->dataSetCount(), 2u);
    EXPECT_EQ(lines->dataSets()[0]->color(), ChartColors::lineMain());
    EXPECT_EQ(lines->dataSets()[0]->lineWidth, 0.5);
    EXPECT_EQ(lines->dataSets()[1]->color(), ChartColors::common4());
    // Bar 1 rises and bars 0 and 2 fall, the last at about -0.056, so neither set is empty.
    ASSERT_EQ(bars->dataSetCount(), 2u);
    EXPECT_EQ(bars->dataSets()[0]->color(), ChartColors::candleRise());
    EXPECT_EQ(bars->barWidth, 0.1);
    EXPECT_TRUE(chart.rightAxis().enabled);  // no flag: unchanged
    EXPECT_EQ(chart.leftAxis().labelCount(), 1);
    EXPECT_DOUBLE_EQ(chart.leftAxis().axisMinimum(), body->minValue * 0.9999);
    EXPECT_DOUBLE_EQ(chart.leftAxis().axisMaximum(), body->maxValue * 1.0001);

    // No body: no sets; the time line turns the right axis off.
    auto [noLines, noBars] = MACDChart::makeChartData(nullptr, chart, false, 1);
    EXPECT_EQ(noLines->dataSetCount(), 0u);
    EXPECT_EQ(noBars->dataSetCount(), 0u);
    EXPECT_FALSE(chart.rightAxis().enabled);
    // The chart is reused, so the earlier maximum of about 0.5 must be replaced even without a
    // body.
    EXPECT_EQ(chart.leftAxis().axisMaximum(), 0);
}

TEST(MACDTest, AnEmptySeriesNeverFixesAnUpsideDownAxis) {
    ui::chart::CombinedChart chart;
    auto body = MACDChart::calculate(closes({}), std::vector{2, 3, 2});
    // The empty body has the sentinel as its minimum and 0 as its maximum, bounds that need not be
    // in order if copied straight to the axis.
    MACDChart::makeChartData(body.get(), chart, std::nullopt, 0.1);
    EXPECT_LE(chart.leftAxis().axisMinimum(), chart.leftAxis().axisMaximum());
}

}  // namespace
}  // namespace fc
