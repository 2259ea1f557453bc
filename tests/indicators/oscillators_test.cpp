/*
 * Checks the RSI, WR, PSY, BIAS and CCI calculations and the chart data made from them.
 * Hand-worked series cover the edge cases; on generated walks each value is computed again from
 * its own window and compared with the result. A recurring rule is that a value whose divisor
 * would be 0 is left out of both record and line, except in RSI, which draws 0. The last part
 * checks how lines become coloured data sets, and what a null or empty holder gives.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bar_series.h"
#include "chartstyle/chart_colors.h"
#include "indicator_charts/bias_chart.h"
#include "indicator_charts/cci_chart.h"
#include "indicator_charts/psy_chart.h"
#include "indicator_charts/rsi_chart.h"
#include "indicator_charts/wr_chart.h"

namespace fc {
namespace {

using testing::candle;
using testing::closes;
using ::testing::IsEmpty;
using testing::points;
using testing::pointsNear;

// Closes 100, 101, 102 and so on, with no other price set. Each move is a gain, which drives RSI
// to its upper limit.
std::vector<TimeLineBody> rising(int count) {
    std::vector<TimeLineBody> bars;
    for (int i = 0; i < count; ++i) bars.emplace_back().closePrice = 100.0 + i;
    return bars;
}

// Every bound of a holder is finite and every value of its lines too.
template <class... Series>
void expectFinite(double minValue, double maxValue, const Series&... series) {
    // NaN fails these checks as well as infinity, so a division of 0 by 0 is caught too.
    EXPECT_TRUE(std::isfinite(minValue));
    EXPECT_TRUE(std::isfinite(maxValue));
    // The braced list needs a single pointer type, so the series passed in one call must all have
    // the same type.
    for (const auto* s : {&series...}) {
        // A failed ASSERT leaves only this helper, not the test that called it; the test is still
        // marked as failed.
        for (const auto& e : *s) ASSERT_TRUE(std::isfinite(e.y)) << "at x " << e.x;
    }
}

// ---- RSI ---------------------------------------------------------------------------------------

TEST(RSITest, WorkedExamples) {
    // Period 2 over 1, 2, 1: bar 1 gains all (100); bar 2 averages the gain to 0.25 and the
    // move to 0.75, so 33.33...
    auto body = RSIChart::calculate(closes({1, 2, 1}), std::vector{2, 2});
    EXPECT_THAT(points(body->rsi7), pointsNear({{0, 0}, {1, 100}, {2, 100.0 / 3}}));

    // One close has no move to measure, so the line is 0 and both bounds stay 0.
    auto single = RSIChart::calculate(closes({5}), std::vector{7, 14});
    EXPECT_THAT(points(single->rsi7), pointsNear({{0, 0}}));
    EXPECT_EQ(single->minValue, 0);
    EXPECT_EQ(single->maxValue, 0);

    // Without any move both gain and total move are 0. The result is 0, not the NaN that their
    // quotient would be.
    auto flat = RSIChart::calculate(closes({5, 5, 5}), std::vector{7, 14});
    EXPECT_THAT(points(flat->rsi14), pointsNear({{0, 0}, {1, 0}, {2, 0}}));

    auto up = RSIChart::calculate(rising(5), std::vector{7, 14});
    // RSI does not wait for a full window: with period 14 and only five bars it is 100 from bar 1
    // on.
    EXPECT_THAT(points(up->rsi14), pointsNear({{0, 0}, {1, 100}, {2, 100}, {3, 100}, {4, 100}}));

    // With one period the second line is still drawn, at 0 for each bar. With no period, as below,
    // there is no holder at all.
    auto onePeriod = RSIChart::calculate(rising(3), std::vector{6});
    EXPECT_THAT(points(onePeriod->rsi14), pointsNear({{0, 0}, {1, 0}, {2, 0}}));

    EXPECT_FALSE(RSIChart::calculate(rising(3), {}));

    // A period below 1 leaves its line at 0 and the other line as it is alone.
    auto noFirst = RSIChart::calculate(closes({1, 2, 1}), std::vector{0, 2});
    EXPECT_THAT(points(noFirst->rsi7), pointsNear({{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_THAT(points(noFirst->rsi14), pointsNear({{0, 0}, {1, 100}, {2, 100.0 / 3}}));
}

// The names rsi7 and rsi14 stand for the first and second period, whatever their size. Swapping 6
// and 12 must swap the lines, and 6 twice must give the same line twice. The points are compared
// exactly, so neither line may influence the other.
TEST(RSITest, EachLineHasItsOwnPeriodAlsoWhenRepeated) {
    const auto bars = testing::walk(150);
    auto pair = RSIChart::calculate(bars, std::vector{6, 12});
    auto six = RSIChart::calculate(bars, std::vector{6, 6});
    auto twelve = RSIChart::calculate(bars, std::vector{12, 6});
    EXPECT_EQ(points(six->rsi7), points(pair->rsi7));
    EXPECT_EQ(points(six->rsi14), points(pair->rsi7));
    EXPECT_EQ(points(twelve->rsi7), points(pair->rsi14));
    EXPECT_EQ(points(twelve->rsi14), points(pair->rsi7));
}

TEST(RSITest, ChartDataAndAxes) {
    ui::chart::CombinedChart chart;
    chart.rightAxis().enabled = true;
    // A null holder still gives two data sets. With nullopt the right axis keeps the state it had,
    // here switched on; only an explicit false switches it off.
    auto data = RSIChart::makeLineData(nullptr, chart, std::nullopt);
    ASSERT_EQ(data->dataSetCount(), 2u);
    EXPECT_EQ(data->dataSets()[0]->color(), ChartColors::common1());
    EXPECT_EQ(data->dataSets()[1]->color(), ChartColors::common9());
    EXPECT_TRUE(chart.rightAxis().enabled);
    EXPECT_EQ(chart.leftAxis().axisMaximum(), 0);
    RSIChart::makeLineData(nullptr, chart, false);
    EXPECT_FALSE(chart.rightAxis().enabled);
}

// ---- WR ----------------------------------------------------------------------------------------

TEST(WRTest, WorkedExamples) {
    // Window highs 12, lows 8: close 9 lies 3/4 of the way down.
    std::vector<TimeLineBody> bars{candle(10, 11, 9, 10), candle(10, 12, 8, 9)};
    auto [records, line] = WRChart::calculate(bars, 2);
    ASSERT_EQ(records.size(), 2u);
    // Bar 0 has no full window of 2. It still gets a record, with no value in it, while the line
    // simply starts at x 1.
    EXPECT_FALSE(records[0].wr);
    EXPECT_EQ(records[1].wr, -75);
    EXPECT_THAT(points(line->wr), pointsNear({{1, -75}}));

    // A close at the high is 0, not -0.
    auto top = WRChart::calculate(std::vector{candle(10, 12, 8, 12)}, 1);
    // Since -0.0 == 0.0, a plain comparison would pass either way; only the sign bit tells them
    // apart.
    EXPECT_FALSE(std::signbit(*top.first[0].wr));

    // A window longer than the series gives no records and a null holder, and makeLineData turns
    // that null into no data.
    auto [none, noLine] = WRChart::calculate(bars, 3);
    EXPECT_THAT(none, IsEmpty());
    EXPECT_FALSE(noLine);
    EXPECT_FALSE(WRChart::makeLineData(noLine.get()));
}

TEST(WRTest, MatchesWindowsScannedAfreshAndSkipsFlatWindows) {
    auto bars = testing::walk(200);
    // Bars 60 to 65 are flat, so the windows of five that end at bars 64 and 65 have equal high
    // and low.
    for (std::size_t i = 60; i < 66; ++i) bars[i] = candle(3500, 3500, 3500, 3500);  // no range
    auto [records, line] = WRChart::calculate(bars, 5);
    expectFinite(line->minValue, line->maxValue, line->wr);
    std::size_t values = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (i < 4) {
            EXPECT_FALSE(records[i].wr);
            continue;
        }
        // The starting extremes lie far outside any price, so the first bar of the window replaces
        // both.
        double hhv = -1e300, llv = 1e300;
        for (std::size_t k = i - 4; k <= i; ++k) {
            hhv = std::max(hhv, *bars[k].highPrice);
            llv = std::min(llv, *bars[k].lowPrice);
        }
        // The range is the divisor, so such a bar has no value. Its record stays in place to keep
        // record index and bar index equal.
        if (hhv == llv) {
            EXPECT_FALSE(records[i].wr) << i;
            continue;
        }
        ASSERT_TRUE(records[i].wr) << i;
        EXPECT_NEAR(*records[i].wr, -100 * (hhv - *bars[i].closePrice) / (hhv - llv), 1e-9);
        ++values;
    }
    EXPECT_EQ(line->wr.size(), values);
    EXPECT_LT(values, bars.size() - 4);  // the flat stretch left some out
}

// ---- PSY ---------------------------------------------------------------------------------------

TEST(PSYTest, PositionsAndMeans) {
    // Twelve moves need thirteen closes, so the first PSY value is at bar 12 and 19 bars give
    // seven values. The second parameter, 6, is the length of the mean over those values.
    auto bars = testing::walk(19);
    auto [records, line] = PSYChart::calculate(bars, std::vector{12, 6});
    ASSERT_EQ(records.size(), 19u);
    const auto c = testing::closeValues(bars);
    std::vector<double> psy;
    for (std::size_t i = 12; i < 19; ++i) {
        int rises = 0;
        // Only a strictly higher close counts as a rise. The smallest k is 1, so c[k - 1] stays in
        // range.
        for (std::size_t k = i - 11; k <= i; ++k) rises += c[k] > c[k - 1] ? 1 : 0;
        psy.push_back(rises / 12.0 * 100);
        EXPECT_EQ(records[i].psy, psy.back()) << i;
    }
    EXPECT_FALSE(records[11].psy);
    EXPECT_EQ(line->psy.front().x, 12);
    ASSERT_EQ(line->ma.size(), 1u);  // the mean of PSY values 2 to 7
    EXPECT_EQ(line->ma[0].x, 18);
    EXPECT_NEAR(line->ma[0].y, testing::meanOf(psy, 1, 6), 1e-9);
    EXPECT_NEAR(*records[18].ma, line->ma[0].y, 1e-12);

    // Exactly two parameters are accepted; one or three give neither records nor a holder.
    for (auto params : {std::vector{12}, std::vector{12, 6, 6}}) {
        auto [none, noLine] = PSYChart::calculate(bars, params);
        EXPECT_THAT(none, IsEmpty());
        EXPECT_FALSE(noLine);
    }
}

// ---- BIAS --------------------------------------------------------------------------------------

TEST(BIASTest, MatchesMeansAndRightAligns) {
    const auto bars = testing::walk(60);
    const auto c = testing::closeValues(bars);
    // The loop checks the first three lines; the fourth period, 3, must not disturb them.
    auto [records, line] = BIASChart::calculate(bars, std::vector{6, 12, 24, 3});
    for (auto [j, period] : {std::pair{0, 6}, std::pair{1, 12}, std::pair{2, 24}}) {
        const auto& series = line->line(static_cast<std::size_t>(j));
        const auto p = static_cast<std::size_t>(period);
        // Only full windows count: 60 closes give 55, 49 and 37 points, which start at x 5, 11 and
        // 23 and all end at the last bar.
        ASSERT_EQ(series.size(), c.size() - p + 1);
        EXPECT_EQ(series.front().x, period - 1);
        for (const auto& e : series) {
            const auto i = static_cast<std::size_t>(e.x);
            const double ma = testing::meanOf(c, i + 1 - p, i);
            ASSERT_NEAR(e.y, (c[i] - ma) / ma * 100, 1e-9);
            ASSERT_EQ(records[i].field(static_cast<std::size_t>(j)), e.y);
        }
    }
}

TEST(BIASTest, EdgeCases) {
    // Twenty closes are too few for period 24, and that empties bias1 as well, though its own
    // period of 6 would fit. There is still one record per bar.
    auto [few, fewLine] = BIASChart::calculate(testing::walk(20), std::vector{6, 12, 24});
    ASSERT_EQ(few.size(), 20u);
    EXPECT_FALSE(few[19].bias1);
    EXPECT_THAT(fewLine->bias1, IsEmpty());

    // A window whose mean is 0 has no value, and the bounds stay finite.
    auto [zero, zeroLine] = BIASChart::calculate(closes({-1, 1, 2}), std::vector{2});
    EXPECT_FALSE(zero[1].bias1);
    EXPECT_THAT(points(zeroLine->bias1), pointsNear({{2, (2 - 1.5) / 1.5 * 100}}));
    expectFinite(zeroLine->minValue, zeroLine->maxValue, zeroLine->bias1);

    // Equal periods share one series.
    auto twice = BIASChart::calculate(testing::walk(30), std::vector{6, 6});
    EXPECT_EQ(points(twice.second->bias1), points(twice.second->bias2));
}

// ---- CCI ---------------------------------------------------------------------------------------

TEST(CCITest, MatchesDeviationsSummedAfresh) {
    auto bars = testing::walk(250);
    // Of these 20 flat bars, 100 to 119, the windows of 14 that end at bars 113 to 119 lie wholly
    // inside the stretch.
    for (std::size_t i = 100; i < 120; ++i)
        bars[i] = candle(3500, 3500, 3500, 3500);  // flat windows
    auto [records, line] = CCIChart::calculate(bars, 14);
    expectFinite(line->minValue, line->maxValue, line->cci);
    for (std::size_t i = 13; i < bars.size(); ++i) {
        double tp[14];
        double ma = 0;
        for (std::size_t k = 0; k < 14; ++k) {
            const auto& b = bars[i - 13 + k];
            // CCI works on the typical price, the mean of high, low and close, not on the close
            // alone.
            tp[k] = (*b.highPrice + *b.lowPrice + *b.closePrice) / 3;
            ma += tp[k];
        }
        ma /= 14;
        double md = 0;
        for (double v : tp) md += std::abs(v - ma);
        md /= 14;
        // The prices are compared with each other instead of testing md for 0, because a rounded
        // mean of equal prices can leave a tiny md.
        if (std::all_of(tp, tp + 14, [&](double v) { return v == tp[0]; })) {
            EXPECT_FALSE(records[i].cci) << i;
            continue;
        }
        ASSERT_TRUE(records[i].cci) << i;
        ASSERT_NEAR(*records[i].cci, (tp[13] - ma) / (md * 0.015), 1e-6) << i;
    }
}

TEST(CCITest, NoValueWithoutDeviation) {
    // In a window of one bar the mean is the price itself, so the deviation is 0 and no bar has a
    // value.
    auto [records, line] = CCIChart::calculate(testing::walk(30), 1);
    ASSERT_EQ(records.size(), 30u);
    for (const auto& r : records) EXPECT_FALSE(r.cci);
    EXPECT_THAT(line->cci, IsEmpty());

    auto bars = testing::walk(30);
    // A single missing high leaves the whole line empty, not just the windows around bar 3.
    bars[3].highPrice.reset();  // the collected series differ in length
    auto uneven = CCIChart::calculate(bars, 14);
    EXPECT_THAT(uneven.second->cci, IsEmpty());
}

// ---- Line data ---------------------------------------------------------------------------------

TEST(OscillatorLinesTest, OneSetPerNonEmptyLineInPaletteOrder) {
    // The second line is left empty. It gets no data set, yet the third keeps its own colour
    // common3 and does not move up to the second.
    BIASLineBody bias;
    bias.bias1 = {{5, 1}};
    bias.bias3 = {{5, 2}};
    auto data = BIASChart::makeLineData(&bias);
    ASSERT_EQ(data->dataSetCount(), 2u);
    EXPECT_EQ(data->dataSets()[0]->color(), ChartColors::common1());
    EXPECT_EQ(data->dataSets()[1]->color(), ChartColors::common3());
    EXPECT_EQ(data->dataSets()[1]->lineWidth, 1);
    EXPECT_FALSE(data->dataSets()[1]->highlightEnabled);

    EXPECT_FALSE(PSYChart::makeLineData(nullptr));
    // An empty holder differs from a null one: it gives chart data, only without any sets.
    EXPECT_EQ(CCIChart::makeLineData(CCIChart::calculate({}, 14).second.get())->dataSetCount(), 0u);
}

}  // namespace
}  // namespace fc
