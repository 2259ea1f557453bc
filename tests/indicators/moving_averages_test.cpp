/*
 * Checks the MA, EXPMA, PUBU and BBI calculations. Each calculate call takes bars and a list of
 * periods and returns a pair: the per-bar records first, then a pointer to a holder with the drawn
 * lines. Short series are compared with values worked by hand, long generated walks with means
 * summed afresh for each window. The indicators differ in how they treat a missing close, a series
 * shorter than the period and the x of a point, and the tests pin down these differences.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bar_series.h"
#include "indicator_charts/bbi_chart.h"
#include "indicator_charts/expma_chart.h"
#include "indicator_charts/ma_chart.h"
#include "indicator_charts/pubu_chart.h"

namespace fc {
namespace {

using testing::closes;
using ::testing::IsEmpty;
using testing::points;
using testing::pointsNear;

using testing::Points;

// ---- MA ----------------------------------------------------------------------------------------

// A window of zeros (or of absent closes) after other closes have passed through the window is
// exactly 0, not what is left of their rounding, in the means of every indicator over the closes.
TEST(ClosingMeansTest, AWindowOfZerosAfterOtherClosesIsExactlyZero) {
    // With period 4 the last window covers indices 3 to 6, so 0.1, 0.2 and 0.3 have entered and
    // left it. None of the three has an exact binary form, so adding and subtracting them in a
    // running sum can leave a tiny remainder.
    std::vector<TimeLineBody> bars = closes({0.1, 0.2, 0.3, 0, 0, 0, 0});
    std::vector<TimeLineBody> absent = closes({0.1, 0.2, 0.3});
    // The four bars added here have no close at all, which MA counts as 0.
    absent.resize(7);
    for (const auto* series : {&bars, &absent}) {
        auto [records, ma] = MAChart::calculate(*series, std::vector{4});
        ASSERT_TRUE(ma);
        // Compared exactly, because a tolerance would hide the very remainder this test looks for.
        EXPECT_EQ(ma->ma1.back().y, 0.0);
    }
    // Only the series with real zeros is used: PUBU skips bars without a close, so the other
    // series would have three closes, too few for a window of 4.
    auto [pubuRecords, pubu] = PUBUChart::calculate(bars, std::vector{4});
    ASSERT_TRUE(pubu);
    EXPECT_EQ(pubu->pubu1.back().y, 0.0);
}

// One table row for MA. An empty ma2 means that only one period is given, so the second line must
// stay empty.
struct MACase {
    const char* name;
    std::vector<TimeLineBody> bars;
    std::vector<int> periods;
    Points ma1, ma2;
};

TEST(MATest, WorkedExamples) {
    // Until a window is full, MA averages the closes seen so far: period 2 over 1, 2, 3 gives 1,
    // then 1.5, then 2.5. A period longer than the whole series gives 0 at each bar instead. In
    // the last case the windows are 4, then 4 and 0, then 0 and 2.
    const MACase cases[] = {
        {"longer than the bars: zeros", closes({1, 2, 3}), {5}, {{0, 0}, {1, 0}, {2, 0}}, {}},
        {"growing window first", closes({1, 2, 3}), {2}, {{0, 1}, {1, 1.5}, {2, 2.5}}, {}},
        {"second period fills the second line",
         closes({2, 4, 6}),
         {1, 3},
         {{0, 2}, {1, 4}, {2, 6}},
         {{0, 2}, {1, 3}, {2, 4}}},
        {"absent close counts as 0",
         {{.closePrice = 4}, {}, {.closePrice = 2}},
         {2},
         {{0, 4}, {1, 2}, {2, 1}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [records, line] = MAChart::calculate(c.bars, c.periods);
        ASSERT_TRUE(line);
        EXPECT_THAT(points(line->ma1), pointsNear(c.ma1));
        EXPECT_THAT(points(line->ma2), pointsNear(c.ma2));
        ASSERT_EQ(records.size(), c.bars.size());
        for (std::size_t j = 0; j < records.size(); ++j) {
            EXPECT_EQ(records[j].ma1, line->ma1[j].y);
            // With a single period ma2 has no elements, so indexing it would read out of range.
            if (!c.ma2.empty()) {
                EXPECT_EQ(records[j].ma2, line->ma2[j].y);
            }
            // No case gives more than two periods, so the third field must stay unset rather than
            // 0.
            EXPECT_FALSE(records[j].ma3);
        }
    }
}

TEST(MATest, BoundsFoldAveragePriceOpenAndValues) {
    auto none = MAChart::calculate({}, std::vector{5});
    EXPECT_THAT(none.first, IsEmpty());
    // No bars still give a holder. Its minimum keeps the starting value, which the first real
    // price would replace.
    EXPECT_EQ(none.second->minValue, kMinimumSentinel);
    EXPECT_EQ(none.second->maxValue, 0);

    // Without periods: one empty record per bar, bounds from the average and open prices only.
    std::vector<TimeLineBody> bars{{.avgPrice = 7, .closePrice = 100, .openPrice = 9},
                                   {.avgPrice = 8, .closePrice = 100, .openPrice = 6}};
    auto [records, line] = MAChart::calculate(bars, {});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_FALSE(records[0].ma1);
    EXPECT_THAT(line->ma1, IsEmpty());
    // The prices folded in are 7, 9, 8 and 6. Had the closes been counted, the maximum would be
    // 100.
    EXPECT_EQ(line->minValue, 6);
    EXPECT_EQ(line->maxValue, 9);
}

TEST(MATest, MatchesWindowsSummedAfresh) {
    const auto bars = testing::walk(400);
    const auto c = testing::closeValues(bars);
    // The list must hold at least MABody::kLines periods, since the loop below reads periods[k]
    // for each line.
    const std::vector periods{5, 10, 20, 40, 60, 7, 3, 90, 11};  // the ninth only widens bounds
    auto [records, line] = MAChart::calculate(bars, periods);
    for (std::size_t k = 0; k < MABody::kLines; ++k) {
        const auto p = static_cast<std::size_t>(periods[k]);
        ASSERT_EQ(line->line(k).size(), bars.size());
        for (std::size_t j = 0; j < bars.size(); ++j) {
            // The comparison comes before the subtraction because the indices are unsigned and
            // would wrap. For period 5, bar 2 averages indices 0 to 2 and bar 6 averages indices 2
            // to 6.
            const double expected = testing::meanOf(c, j + 1 >= p ? j + 1 - p : 0, j);
            ASSERT_NEAR(line->line(k)[j].y, expected, 1e-9) << "period " << p << " bar " << j;
            // The fresh mean may differ in rounding, hence the tolerance above, but record and
            // line must hold the identical value.
            ASSERT_EQ(records[j].field(k), line->line(k)[j].y);
        }
    }
}

// ---- EXPMA -------------------------------------------------------------------------------------

TEST(EXPMATest, WorkedExamples) {
    // Period 3 weights the new close by 2 / (3 + 1) = 0.5 and the first close seeds the average:
    // 10, (10 + 20) / 2 = 15, (15 + 30) / 2 = 22.5.
    auto [records, line] = EXPMAChart::calculate(closes({10, 20, 30}), std::vector{3});
    ASSERT_TRUE(line);
    EXPECT_THAT(points(line->ema1), pointsNear({{0, 10}, {1, 15}, {2, 22.5}}));
    EXPECT_EQ(records[2].ema1, 22.5);

    // Two closes are fewer than the period of 3, so the line is drawn at 0 over both bars.
    auto shortSeries = EXPMAChart::calculate(closes({10, 20}), std::vector{3});
    EXPECT_THAT(points(shortSeries.second->ema1), pointsNear({{0, 0}, {1, 0}}));

    // No bars or no periods give neither records nor a holder, whereas MA makes a holder in both
    // cases.
    for (auto [bars, periods] : {std::pair{std::vector<TimeLineBody>{}, std::vector{3}},
                                 std::pair{closes({1, 2}), std::vector<int>{}}}) {
        auto [none, noLine] = EXPMAChart::calculate(bars, periods);
        EXPECT_THAT(none, IsEmpty());
        EXPECT_FALSE(noLine);
    }
}

// ---- PUBU --------------------------------------------------------------------------------------

TEST(PUBUTest, EachWindowIsDrawnPastItsLastClose) {
    auto [records, line] = PUBUChart::calculate(closes({1, 2, 3, 4, 5, 6}), std::vector{4});
    // The first window, 1 to 4, ends at index 3 and is drawn at 4. The last one lands at 6, one
    // past the last bar.
    EXPECT_THAT(points(line->pubu1), pointsNear({{4, 2.5}, {5, 3.5}, {6, 4.5}}));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(line->minValue, 1);  // the closes, not the averages
    EXPECT_EQ(line->maxValue, 6);
}

TEST(PUBUTest, RecordsHoldTheValuesDrawnAtTheirX) {
    auto [records, line] = PUBUChart::calculate(closes({1, 2, 3, 4, 5, 6}), std::vector{2, 4});
    EXPECT_THAT(points(line->pubu1),
                pointsNear({{2, 1.5}, {3, 2.5}, {4, 3.5}, {5, 4.5}, {6, 5.5}}));
    // Records start where the longest period has its first value. Period 2 has five points from x
    // 2, period 4 has three from x 4, so the first record pairs the third point of pubu1 with the
    // first of pubu2.
    ASSERT_EQ(records.size(), 3u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].x, 4.0 + static_cast<double>(i));
        EXPECT_EQ(records[i].pubu1, 3.5 + static_cast<double>(i));
        EXPECT_EQ(records[i].pubu2, 2.5 + static_cast<double>(i));
        EXPECT_FALSE(records[i].pubu3);
    }
}

TEST(PUBUTest, EdgeCases) {
    // A period equal to the bar count draws its single window at 0.
    auto whole = PUBUChart::calculate(closes({1, 2, 3}), std::vector{3});
    EXPECT_THAT(points(whole.second->pubu1), pointsNear({{3, 0}}));

    // A period longer than the closes leaves no record, though the other lines are drawn.
    auto tooLong = PUBUChart::calculate(closes({1, 2, 3}), std::vector{2, 4});
    EXPECT_THAT(tooLong.first, IsEmpty());
    EXPECT_EQ(tooLong.second->pubu1.size(), 2u);

    // Bars without a close are skipped.
    const std::vector<TimeLineBody> withGap{{.closePrice = 2}, {}, {.closePrice = 4}};
    auto gaps = PUBUChart::calculate(withGap, std::vector{2});
    // The closes 2 and 4 become neighbours. The x counts kept closes, not bars: 4 has index 1
    // among them and is drawn at 2.
    EXPECT_THAT(points(gaps.second->pubu1), pointsNear({{2, 3}}));
}

// ---- BBI ---------------------------------------------------------------------------------------

TEST(BBITest, NeedsTheLongestWindowAndEndsAtTheLastBar) {
    std::vector<TimeLineBody> bars = closes({});
    // One close fewer than the longest period of 24, so not even the shorter means give a value.
    for (int i = 1; i <= 23; ++i) bars.push_back({.closePrice = double(i)});
    EXPECT_THAT(BBIChart::calculate(bars, std::vector{3, 6, 12, 24}).first, IsEmpty());

    bars.push_back({.closePrice = 24});
    auto [values, line] = BBIChart::calculate(bars, std::vector{3, 6, 12, 24});
    // Means of the last 3, 6, 12 and 24 of 1 .. 24: 23, 21.5, 18.5 and 12.5.
    const double expected = (23 + 21.5 + 18.5 + 12.5) / 4;
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], (BarValue{23, expected}));
    EXPECT_THAT(points(line->bbi), pointsNear({{23, expected}}));
}

TEST(BBITest, MatchesFourMeansAndCarriesBarPositions) {
    auto bars = testing::walk(120);
    // The walk keeps 119 closes, so there are 119 - 23 = 96 values.
    bars[50].closePrice.reset();  // skipped: positions count bars from the right
    std::vector<double> c;
    for (const auto& b : bars) {
        if (b.closePrice) c.push_back(*b.closePrice);
    }
    auto [values, line] = BBIChart::calculate(bars, std::vector{3, 6, 12, 24});
    ASSERT_EQ(values.size(), c.size() - 23);
    for (std::size_t t = 0; t < values.size(); ++t) {
        const std::size_t last = 23 + t;
        double expected = 0;
        for (std::size_t p : {3u, 6u, 12u, 24u}) expected += testing::meanOf(c, last + 1 - p, last);
        EXPECT_NEAR(values[t].value, expected / 4, 1e-9);
        // The first value lands at 120 - 96 = 24 although its last close is bar 23. Values before
        // the gap sit one to the right of their own bar, those after it on their bar.
        EXPECT_EQ(values[t].x, static_cast<double>(bars.size() - values.size() + t));
        EXPECT_EQ(line->bbi[t].x, values[t].x);
    }
    EXPECT_EQ(values.back().x, static_cast<double>(bars.size() - 1));
}

TEST(BBITest, TooFewPeriodsFallBackToTheDefaults) {
    const auto bars = testing::walk(60);
    const auto defaults = BBIChart::calculate(bars, BBI::kDefaultPeriods).first;
    // Without this check two empty results would compare equal below and prove nothing.
    ASSERT_FALSE(defaults.empty());
    // A list of three periods is replaced as a whole, not filled up with a fourth.
    for (auto periods : {std::vector<int>{}, std::vector{3, 6, 12}}) {
        EXPECT_EQ(BBIChart::calculate(bars, periods).first, defaults);
    }
}

}  // namespace
}  // namespace fc
