/*
 * Checks the CR and DMA calculations against references that sum each window afresh, then covers
 * short input, absent closes and incomplete parameter lists. calculate returns a pair, the records
 * and a line body whose points carry a bar position as x. In both indicators the mean of a series
 * skips that series' first value, and many of the expected positions and counts rest on this.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "bar_series.h"
#include "chartstyle/chart_colors.h"
#include "indicator_charts/cr_chart.h"
#include "indicator_charts/dma_chart.h"

namespace fc {
namespace {

using testing::candle;
using ::testing::IsEmpty;
using testing::points;
using testing::pointsNear;

// ---- CR ----------------------------------------------------------------------------------------

// CR with every window summed afresh.
std::vector<double> referenceCR(const std::vector<TimeLineBody>& bars, std::size_t n) {
    // Element j is the CR of bar n + j. The first is bar n rather than n - 1, since each bar of a
    // window needs the one before it: 200 bars with n = 26 give 174 values.
    std::vector<double> cr;
    for (std::size_t i = n; i < bars.size(); ++i) {
        double up = 0, down = 0;
        // As i is at least n, k starts at 1 or later and k - 1 never wraps below zero.
        for (std::size_t k = i - n + 1; k <= i; ++k) {
            // The prices are read without a check, so each bar passed in must have a high and a
            // low.
            const double mid = (*bars[k - 1].highPrice + *bars[k - 1].lowPrice) * 0.5;
            up += std::max(0.0, *bars[k].highPrice - mid);
            down += std::max(0.0, mid - *bars[k].lowPrice);
        }
        // A window without downward force counts as 0 instead of dividing by zero.
        cr.push_back(down != 0 ? up / down : 0);
    }
    return cr;
}

TEST(CRTest, MatchesWindowsSummedAfresh) {
    const auto bars = testing::walk(200);
    const auto cr = referenceCR(bars, 26);
    auto [records, line] = CRChart::calculate(bars, 26, std::vector{5, 10, 20});
    ASSERT_EQ(line->psy.size(), cr.size());
    for (std::size_t j = 0; j < cr.size(); ++j) {
        ASSERT_EQ(line->psy[j].x, 26.0 + static_cast<double>(j));
        ASSERT_NEAR(line->psy[j].y, cr[j], 1e-9);
        // Compared exactly, because record and line must hold the same number; only the reference
        // may differ by rounding.
        ASSERT_EQ(records[26 + j].cr, line->psy[j].y);
    }
    // The mean of period a starts with the second CR value, at position 26 + a.
    for (auto [series, a] :
         {std::pair{&line->ma1, std::size_t{5}}, std::pair{&line->ma2, std::size_t{10}},
          std::pair{&line->ma3, std::size_t{20}}}) {
        // For a = 5 there are 174 - 5 = 169 means, the first at x = 31 over cr[1] to cr[5].
        ASSERT_EQ(series->size(), cr.size() - a);
        EXPECT_EQ(series->front().x, 26.0 + static_cast<double>(a));
        EXPECT_NEAR(series->front().y, testing::meanOf(cr, 1, a), 1e-9);
    }
    EXPECT_FALSE(records[25].cr);
}

TEST(CRTest, EdgeCases) {
    const auto bars = testing::walk(32);
    const std::vector<TimeLineBody> first26(bars.begin(), bars.begin() + 26);
    // 26 bars end at position 25, one short of the first CR.
    EXPECT_THAT(CRChart::calculate(first26, 26, std::vector{5}).second->psy, IsEmpty());

    auto [records, line] = CRChart::calculate(bars, 26, std::vector{5, 10, 20});
    // 32 - 26 = 6 values are enough for one mean of period 5, at 31, and for none of period 10 or
    // 20.
    EXPECT_EQ(line->psy.size(), 6u);
    EXPECT_THAT(points(line->ma1),
                pointsNear({{31, testing::meanOf(referenceCR(bars, 26), 1, 5)}}));
    EXPECT_THAT(line->ma2, IsEmpty());
    EXPECT_THAT(line->ma3, IsEmpty());

    // Highs and lows at the previous middle price: no force either way.
    std::vector<TimeLineBody> still(4, candle(10, 10, 10, 10));
    EXPECT_THAT(points(CRChart::calculate(still, 2, {}).second->psy), pointsNear({{2, 0}, {3, 0}}));

    // A downward force that has left the window leaves exactly none behind: CR 0, not a huge ratio.
    std::vector<TimeLineBody> recovering{candle(10, 10.0, 9.0, 10),  candle(10, 10.1, 9.3, 10),
                                         candle(10, 10.2, 9.6, 10),  candle(10, 10.5, 10.0, 10),
                                         candle(10, 10.8, 10.3, 10), candle(10, 11.1, 10.6, 10)};
    // With n = 2 the downward forces of bars 1 and 2 are 0.2 and 0.1 and those of later bars 0, so
    // the window sums run 0.3, 0.1, 0, 0. A running sum that subtracts old terms could keep a
    // rounding remainder here and divide by it.
    auto recovered = CRChart::calculate(recovering, 2, {}).second;
    ASSERT_EQ(recovered->psy.size(), 4u);
    EXPECT_EQ(recovered->psy.back().y, 0);

    // A bar with a high and a low but no close: the collected series differ, no CR.
    auto gap = bars;
    gap[3].closePrice.reset();
    EXPECT_THAT(CRChart::calculate(gap, 26, std::vector{5}).second->psy, IsEmpty());
}

TEST(CRTest, FourthMeanOnlyWidensTheBoundsAndShortSettingsUseDefaults) {
    const auto bars = testing::walk(120);
    auto [records, line] = CRChart::calculate(bars, 26, std::vector{5, 10, 20, 1});
    auto three = CRChart::calculate(bars, 26, std::vector{5, 10, 20}).second;
    EXPECT_EQ(points(line->ma3), points(three->ma3));
    EXPECT_LE(line->minValue, three->minValue);

    const auto defaults = points(CRChart::calculate(bars, CR::kDefaultParams).second->ma3);
    // This list lacks the period of ma3, yet ma3 must equal the default one, as it does for the
    // full list below.
    EXPECT_EQ(points(CRChart::calculate(bars, std::vector{26, 5, 10}).second->ma3), defaults);
    EXPECT_EQ(points(CRChart::calculate(bars, std::vector{26, 5, 10, 20}).second->ma3), defaults);
}

// ---- DMA ---------------------------------------------------------------------------------------

TEST(DMATest, MatchesMeansAndPositions) {
    const auto bars = testing::walk(60);
    const auto c = testing::closeValues(bars);
    auto [records, line] = DMAChart::calculate(bars, 10, 50, 10);
    // The 50-bar mean first exists at position 49, which leaves 60 - 49 = 11 values.
    ASSERT_EQ(line->dif.size(), 11u);
    std::vector<double> dif;
    for (std::size_t i = 49; i < 60; ++i) {
        dif.push_back(testing::meanOf(c, i - 9, i) - testing::meanOf(c, i - 49, i));
        EXPECT_NEAR(*records[i].ddd, dif.back(), 1e-9);
    }
    EXPECT_EQ(line->dif.front().x, 49);
    // A mean of 10 that skips the first of 11 DIF values leaves a single point, at 49 + 10 = 59.
    EXPECT_THAT(points(line->ama), pointsNear({{59, testing::meanOf(dif, 1, 10)}}, 1e-6));

    const std::vector<TimeLineBody> first50(bars.begin(), bars.begin() + 50);
    auto exact = DMAChart::calculate(first50, 10, 50, 10).second;
    EXPECT_EQ(exact->dif.size(), 1u);
    EXPECT_THAT(exact->ama, IsEmpty());
}

TEST(DMATest, EdgeCases) {
    const auto bars = testing::walk(80);
    const auto equal = DMAChart::calculate(bars, 20, 20, 5).second;
    // Exactly 0 is required, so both means must round alike when their periods are equal.
    for (const auto& e : equal->dif) ASSERT_EQ(e.y, 0);

    // A bar without a close shifts every later position by one.
    auto gap = bars;
    gap[10].closePrice.reset();
    EXPECT_EQ(DMAChart::calculate(gap, 10, 50, 10).second->dif.front().x, 49);
    // Records exist only for bars with a close, 79 of 80. Position 49 is therefore bars[50] here.
    EXPECT_EQ(DMAChart::calculate(gap, 10, 50, 10).first.size(), 79u);

    // A long period below the short one: DIF from the longer window on, short minus long.
    const auto c = testing::closeValues(bars);
    auto swapped = DMAChart::calculate(bars, 20, 5, 3).second;
    EXPECT_EQ(swapped->dif.front().x, 19);
    EXPECT_NEAR(swapped->dif.front().y, testing::meanOf(c, 0, 19) - testing::meanOf(c, 15, 19),
                1e-9);

    EXPECT_EQ(points(DMAChart::calculate(bars, std::vector{10, 50}).second->dif),
              points(DMAChart::calculate(bars, 10, 50, 10).second->dif));

    auto data = DMAChart::makeLineData(DMAChart::calculate(bars, 10, 50, 10).second.get());
    ASSERT_EQ(data->dataSetCount(), 2u);
    EXPECT_EQ(data->dataSets()[1]->color(), ChartColors::common2());
}

}  // namespace
}  // namespace fc
