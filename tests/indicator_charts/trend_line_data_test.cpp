/*
 * Checks how the indicator charts turn computed line bodies into drawable data sets: how many sets
 * come out, in which order and in which colours. Some cases fill a body by hand so that chosen
 * lines stay empty, while others pass the body from calculate straight to makeLineData. Every
 * builder tried with a null body must return a null result.
 */
#include <gtest/gtest.h>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/bbi_chart.h"
#include "indicator_charts/boll_chart.h"
#include "indicator_charts/expma_chart.h"
#include "indicator_charts/ma_chart.h"
#include "indicator_charts/pubu_chart.h"
#include "indicator_charts/sar_chart.h"
#include "indicators/bar_series.h"

namespace fc {
namespace {

TEST(TrendLineDataTest, EmptyLinesAreSkippedWithTheirColours) {
    MALineBody ma;
    // With ma2 left empty, a set's index and its colour number part ways: ma3 becomes the second
    // set but keeps common3.
    ma.ma1 = {{0, 1}};
    ma.ma3 = {{0, 3}};
    ma.ma4 = {{0, 4}};  // beyond the number of periods
    auto data = MAChart::makeLineData(&ma, std::vector{5, 10, 20});
    // Of four lines two remain: ma2 has no points, and ma4 has one but no fourth period to go with
    // it.
    ASSERT_EQ(data->dataSetCount(), 2u);
    const auto& first = *data->dataSets()[0];
    EXPECT_EQ(first.color(), ChartColors::common1());
    EXPECT_EQ(data->dataSets()[1]->color(), ChartColors::common3());
    EXPECT_EQ(first.label, "");
    EXPECT_FALSE(first.drawValues);
    EXPECT_FALSE(first.highlightEnabled);
    EXPECT_FALSE(first.drawHorizontalHighlightIndicator);
    EXPECT_FALSE(first.drawVerticalHighlightIndicator);
    EXPECT_EQ(first.highlightColor, ChartColors::reticle());
    EXPECT_EQ(first.lineWidth, 1);
    EXPECT_EQ(first.circleRadius, 0);
    EXPECT_EQ(first.axisDependency, ui::chart::AxisDependency::left);

    EXPECT_FALSE(MAChart::makeLineData(nullptr, std::vector{5}));
    EXPECT_FALSE(EXPMAChart::makeLineData(nullptr, std::vector{5}));
    EXPECT_FALSE(PUBUChart::makeLineData(nullptr, std::vector{5}));
    EXPECT_FALSE(BBIChart::makeLineData(nullptr));
}

TEST(TrendLineDataTest, EveryPeriodDrawsItsLine) {
    const auto bars = testing::walk(100);
    const std::vector periods{4, 6, 9, 13, 18, 24};
    // The pair holding the body is a temporary, so the raw pointer is only sure to hold until this
    // statement ends.
    auto pubu = PUBUChart::makeLineData(PUBUChart::calculate(bars, periods).second.get(), periods);
    ASSERT_EQ(pubu->dataSetCount(), 6u);
    EXPECT_EQ(pubu->dataSets()[5]->color(), ChartColors::common6());

    auto ema = EXPMAChart::makeLineData(
        EXPMAChart::calculate(bars, std::vector{5, 10}).second.get(), std::vector{5, 10});
    EXPECT_EQ(ema->dataSetCount(), 2u);

    auto bbi = BBIChart::makeLineData(BBIChart::calculate(bars, BBI::kDefaultPeriods).second.get());
    ASSERT_EQ(bbi->dataSetCount(), 1u);
    EXPECT_EQ(bbi->dataSets()[0]->color(), ChartColors::common1());

    auto boll = BOLLChart::makeLineData(BOLLChart::calculate(bars, 26, 26, 2).second.get());
    ASSERT_EQ(boll->dataSetCount(), 3u);
    EXPECT_EQ(boll->dataSets()[0]->color(), ChartColors::common1());
    EXPECT_EQ(boll->dataSets()[1]->color(), ChartColors::common9());
    EXPECT_EQ(boll->dataSets()[2]->color(), ChartColors::common3());
}

TEST(TrendLineDataTest, SARDotsRisingFirst) {
    SARLineBody sar;
    sar.fallSar = {{3, 12}};
    // The combined series is filled too, yet only one set may come out, so it adds no dots of its
    // own.
    sar.sar = sar.fallSar;
    auto fallsOnly = SARChart::makeScatterData(&sar);
    ASSERT_EQ(fallsOnly->dataSetCount(), 1u);
    EXPECT_EQ(fallsOnly->dataSets()[0]->color(), ChartColors::candleFall());

    // Filled after the falls, the rises must still come first, so the order is fixed by the
    // builder.
    sar.riseSar = {{2, 10}};
    auto both = SARChart::makeScatterData(&sar);
    ASSERT_EQ(both->dataSetCount(), 2u);
    const auto& rise = *both->dataSets()[0];
    EXPECT_EQ(rise.color(), ChartColors::candleRise());
    EXPECT_EQ(rise.shape, ui::chart::ScatterShape::circle);
    EXPECT_EQ(rise.shapeSize, 3);
    EXPECT_FALSE(rise.highlightEnabled);
    EXPECT_FALSE(SARChart::makeScatterData(nullptr));
}

}  // namespace
}  // namespace fc
