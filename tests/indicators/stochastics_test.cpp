/*
 * Checks the KDJ and KD calculations and the chart set-up that goes with them. A plain reference
 * computes the raw value (RSV) of each bar from its window; with smoothing lengths of 1 the three
 * KDJ lines must equal it. A hand-worked example then covers the smoothing, and KD is compared
 * with KDJ at lengths 3 and 3. The chart tests read the axis settings that makeLineData leaves on
 * the chart.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "bar_series.h"
#include "chartstyle/chart_colors.h"
#include "indicator_charts/kdj_chart.h"

namespace fc {
namespace {

using testing::candle;
using ::testing::IsEmpty;
using testing::points;
using testing::pointsNear;

// RSV with the window scanned afresh for every bar.
std::vector<double> referenceRSV(const std::vector<TimeLineBody>& bars, std::size_t n) {
    std::vector<double> rsv;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // The highest high starts at 0 and a missing price counts as 0, so a bar without a low
        // pulls the lowest low to 0.
        double hhv = 0;
        double llv = kMinimumSentinel;
        // The comparison comes first because the indices are unsigned: with n = 9, bar 3 starts at
        // 0 and bar 10 at 2.
        for (std::size_t k = i + 1 > n ? i + 1 - n : 0; k <= i; ++k) {
            hhv = std::max(hhv, bars[k].highPrice.value_or(0));
            llv = std::min(llv, bars[k].lowPrice.value_or(0));
        }
        rsv.push_back(hhv == llv ? 0 : (bars[i].closePrice.value_or(0) - llv) / (hhv - llv) * 100);
    }
    return rsv;
}

TEST(KDJTest, WithUnitSmoothingEveryLineIsTheRSV) {
    // At length 1 the smoothing keeps nothing of the previous value, so K is the RSV, D is K, and
    // J = 3K - 2D is the RSV again.
    auto bars = testing::walk(200);
    bars[40].lowPrice.reset();  // counts as 0 and pulls the lowest low down for nine bars
    const auto rsv = referenceRSV(bars, 9);
    auto body = KDJChart::calculate(bars, std::vector{9, 1, 1});
    ASSERT_TRUE(body);
    ASSERT_EQ(body->k.size(), bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        ASSERT_NEAR(body->k[i].y, rsv[i], 1e-9) << i;
        ASSERT_NEAR(body->d[i].y, rsv[i], 1e-9) << i;
        ASSERT_NEAR(body->j[i].y, rsv[i], 1e-9) << i;
    }
}

TEST(KDJTest, WorkedExample) {
    // Bar 0: high = low, RSV 0. Bar 1: close 12 in 9 .. 12, RSV 100. Bar 2: close 14 above the
    // highest high 12, RSV (14 - 9) / 3 x 100, not clipped.
    std::vector<TimeLineBody> bars{candle(10, 10, 10, 10), candle(10, 12, 9, 12),
                                   candle(12, 12, 11, 14)};
    auto body = KDJChart::calculate(bars, std::vector{9, 3, 3});
    const double rsv2 = 500.0 / 3;
    const double k1 = 100.0 / 3, d1 = k1 / 3;
    // Each step keeps 2/3 of the old value and adds 1/3 of the new one: K is 22.22 + 55.56 =
    // 77.78, D is 25.93 + 7.41 = 33.33, and J is 233.33 - 66.67 = 166.67.
    const double k2 = k1 * 2 / 3 + rsv2 / 3, d2 = k2 / 3 + d1 * 2 / 3;
    EXPECT_THAT(points(body->k), pointsNear({{0, 0}, {1, k1}, {2, k2}}));
    EXPECT_THAT(points(body->d), pointsNear({{0, 0}, {1, d1}, {2, d2}}));
    EXPECT_THAT(points(body->j), pointsNear({{0, 0}, {1, 3 * k1 - 2 * d1}, {2, 3 * k2 - 2 * d2}}));
    EXPECT_EQ(body->minValue, 0);
    // The bound follows J above 100, so the line is not cut off at the top.
    EXPECT_NEAR(body->maxValue, 3 * k2 - 2 * d2, 1e-9);
}

TEST(KDJTest, NeedsExactlyThreeParameters) {
    const auto bars = testing::walk(20);
    // A list that is too short is refused, not filled with defaults, and a longer one is refused
    // too.
    for (auto params : {std::vector{9, 3}, std::vector{9, 3, 3, 3}, std::vector<int>{}}) {
        EXPECT_FALSE(KDJChart::calculate(bars, params));
        EXPECT_FALSE(KDChart::calculate(bars, params));
    }
    auto none = KDJChart::calculate({}, std::vector{9, 3, 3});
    EXPECT_THAT(none->k, IsEmpty());
    EXPECT_EQ(none->minValue, 0);
    EXPECT_EQ(none->maxValue, 0);
}

TEST(KDTest, FixedSmoothingAndOnlyNCounts) {
    const auto bars = testing::walk(120);
    auto kd = KDChart::calculate(bars, std::vector{9, 3, 3});
    // KD needs three parameters but reads only the first: 5 and 5 give the same K as 3 and 3.
    EXPECT_EQ(points(KDChart::calculate(bars, std::vector{9, 5, 5})->k), points(kd->k));
    auto kdj = KDJChart::calculate(bars, std::vector{9, 3, 3});
    for (std::size_t i = 0; i < bars.size(); ++i) {
        ASSERT_NEAR(kd->k[i].y, kdj->k[i].y, 1e-9);
        ASSERT_NEAR(kd->d[i].y, kdj->d[i].y, 1e-9);
    }
}

TEST(KDJTest, ChartDataAndAxes) {
    ui::chart::CombinedChart chart;
    auto data = KDJChart::makeLineData(nullptr, chart);
    ASSERT_EQ(data->dataSetCount(), 3u);  // made even when empty
    EXPECT_EQ(data->dataSets()[1]->color(), ChartColors::common9());
    EXPECT_EQ(chart.leftAxis().labelCount(), 3);
    EXPECT_EQ(chart.leftAxis().axisMinimum(), 0);
    EXPECT_EQ(chart.leftAxis().axisMaximum(), 0);

    // Switched on first, so that the check below shows the call switching it off.
    chart.leftAxis().drawZeroLine = true;
    auto kd = KDChart::calculate(testing::walk(30), std::vector{9, 3, 3});
    EXPECT_EQ(KDChart::makeLineData(kd.get(), chart)->dataSetCount(), 2u);
    EXPECT_FALSE(chart.rightAxis().enabled);
    EXPECT_FALSE(chart.leftAxis().drawZeroLine);
    // The axis ends 0.01 % above the largest value.
    EXPECT_DOUBLE_EQ(chart.leftAxis().axisMaximum(), kd->maxValue * 1.0001);
}

}  // namespace
}  // namespace fc
