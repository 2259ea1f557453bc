/*
 * Checks the SAR and BOLL calculations. SAR is traced by hand through starts, a turn and the
 * acceleration limit; BOLL is worked by hand on three closes and then recomputed window by window
 * on a long walk. Both can be called with plain numbers or with a list of settings, and a list
 * that is too short must give the same result as the default numbers. When there are too few bars,
 * SAR still makes a holder, while BOLL makes one only if its mean has enough closes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "bar_series.h"
#include "indicator_charts/boll_chart.h"
#include "indicator_charts/sar_chart.h"

namespace fc {
namespace {

using testing::candle;
using testing::closes;
using ::testing::IsEmpty;
using testing::points;
using testing::pointsNear;

// Each pair is high first, then low. The close is set to the high.
std::vector<TimeLineBody> highsLows(std::initializer_list<std::pair<double, double>> hl) {
    std::vector<TimeLineBody> bars;
    for (auto [h, l] : hl) bars.push_back(candle(l, h, l, h));
    return bars;
}

// ---- SAR ---------------------------------------------------------------------------------------

struct SARCase {
    // The values start at bar 1 with the starting value; rise and fall hold only the values from
    // bar 2 on, split by direction.
    const char* name;
    std::vector<TimeLineBody> bars;
    double start, step, maximum;
    RecordArray<BarValue> values;
    testing::Points rise, fall;
};

TEST(SARTest, WorkedExamples) {
    // In the second case the rise starts at the first high, 10. Bar 2 is 10 + 0.04 x (11 - 10) =
    // 10.04. The new high 12 raises the factor to 0.06, and 10.04 + 0.06 x (12 - 10.04) = 10.1576
    // lies above the low 9 of bar 3. The trend turns there and the value jumps to the highest
    // high, 12. The falling case mirrors this from the first low: 9 + 0.1 x (8 - 9) = 8.9.
    const SARCase cases[] = {
        {"two bars: the starting value only",
         highsLows({{10, 9}, {11, 10}}),
         0.04,
         0.02,
         0.2,
         {{1, 10}},
         {},
         {}},
        {"rising, then a turn at the highest high",
         highsLows({{10, 9}, {11, 10}, {12, 10.5}, {11, 9}}),
         0.04,
         0.02,
         0.2,
         {{1, 10}, {2, 10.04}, {3, 12}},
         {{2, 10.04}},
         {{3, 12}}},
        {"equal first highs start rising from the first high",
         highsLows({{10, 9}, {10, 9.5}, {10.5, 10}}),
         0.1,
         0.1,
         0.2,
         {{1, 10}, {2, 10}},
         {{2, 10}},
         {}},
        {"falling start from the first low",
         highsLows({{10, 9}, {9.5, 8}, {8.5, 7}}),
         0.1,
         0.1,
         0.2,
         {{1, 9}, {2, 8.9}},
         {},
         {{2, 8.9}}},
        // The step would take AF to 0.25; it stops at 0.2: 10.1 + 0.2 x (12 - 10.1).
        {"acceleration capped at the maximum",
         highsLows({{10, 9}, {11, 10}, {12, 11}, {13, 12}}),
         0.1,
         0.15,
         0.2,
         {{1, 10}, {2, 10.1}, {3, 10.48}},
         {{2, 10.1}, {3, 10.48}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [values, line] = SARChart::calculate(c.bars, c.start, c.step, c.maximum);
        ASSERT_EQ(values.size(), c.values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i].x, c.values[i].x);
            EXPECT_NEAR(values[i].value, c.values[i].value, 1e-9);
        }
        EXPECT_THAT(points(line->riseSar), pointsNear(c.rise));
        EXPECT_THAT(points(line->fallSar), pointsNear(c.fall));
        // The starting value at bar 1 is in the values but not in this line, so it is one shorter.
        // The subtraction is unsigned, so each case needs at least two bars.
        EXPECT_EQ(line->sar.size(), c.bars.size() - 2);
    }
}

TEST(SARTest, HolderAlwaysMadeAndBoundsCoverTheStart) {
    auto [none, line] = SARChart::calculate(highsLows({{10, 9}}), 0.04, 0.02, 0.2);
    EXPECT_THAT(none, IsEmpty());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->minValue, kMinimumSentinel);

    auto turned =
        SARChart::calculate(highsLows({{10, 9}, {11, 10}, {12, 10.5}, {11, 9}}), 0.04, 0.02, 0.2)
            .second;
    // The minimum 10 is the starting value at bar 1. The drawn points alone, 10.04 and 12, would
    // give 10.04.
    EXPECT_EQ(turned->minValue, 10);
    EXPECT_EQ(turned->maxValue, 12);
}

TEST(SARTest, SettingValuesAreHundredthsWithDefaultsWhenShort) {
    const auto bars = testing::walk(80);
    const auto direct = SARChart::calculate(bars, 0.04, 0.02, 0.2).first;
    EXPECT_EQ(SARChart::calculate(bars, std::vector{4, 2, 20}).first, direct);
    // The missing third setting brings in the defaults, which equal 0.04, 0.02 and 0.2.
    EXPECT_EQ(SARChart::calculate(bars, std::vector{4, 2}).first, direct);
}

// ---- BOLL --------------------------------------------------------------------------------------

TEST(BOLLTest, WorkedExamples) {
    // The arguments are the length of the mean, the length of the deviation and the band width.
    // The squared deviations from 2 sum to 2 and are divided by 3, not by 3 - 1.
    auto [same, sameLine] = BOLLChart::calculate(closes({1, 2, 3}), 3, 3, 2);
    ASSERT_EQ(same.size(), 1u);
    EXPECT_EQ(same[0].x, 2);
    EXPECT_DOUBLE_EQ(*same[0].mid, 2);
    EXPECT_NEAR(*same[0].upper, 2 + 2 * std::sqrt(2.0 / 3), 1e-12);  // 3.63299...
    EXPECT_NEAR(*same[0].lower, 2 - 2 * std::sqrt(2.0 / 3), 1e-12);
    EXPECT_EQ(sameLine->minValue, 0);  // starts at 0, positive prices never lower it
    EXPECT_NEAR(sameLine->maxValue, *same[0].upper, 1e-12);

    // Deviations over three closes from the mean of the last two.
    auto [wide, wideLine] = BOLLChart::calculate(closes({1, 2, 3}), 2, 3, 1);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_DOUBLE_EQ(*wide[0].mid, 2.5);
    // Measured from 2.5, the closes 1, 2 and 3 give 2.25 + 0.25 + 0.25 = 2.75.
    EXPECT_NEAR(*wide[0].upper - 2.5, std::sqrt(2.75 / 3), 1e-12);
    EXPECT_THAT(points(wideLine->midEntry), pointsNear({{2, 2.5}}));
}

TEST(BOLLTest, TooFewClosesGiveNoHolderOrAnEmptyOne) {
    const auto bars = testing::walk(25);
    // With 25 closes a mean over 26 cannot be formed, so there is no holder.
    auto [none, noHolder] = BOLLChart::calculate(bars, 26, 26, 2);
    EXPECT_THAT(none, IsEmpty());
    EXPECT_FALSE(noHolder);
    EXPECT_FALSE(BOLLChart::makeLineData(noHolder.get()));

    // Here the mean over 20 fits but the deviation over 30 does not: the holder exists with empty
    // lines.
    auto [empty, emptyHolder] = BOLLChart::calculate(bars, 20, 30, 2);
    EXPECT_THAT(empty, IsEmpty());
    ASSERT_TRUE(emptyHolder);
    EXPECT_THAT(emptyHolder->midEntry, IsEmpty());
    EXPECT_EQ(BOLLChart::makeLineData(emptyHolder.get())->dataSetCount(), 0u);
}

TEST(BOLLTest, MatchesDeviationsSummedAfresh) {
    auto bars = testing::walk(300);
    bars[100].closePrice.reset();  // x counts the present closes
    std::vector<double> c;
    for (const auto& b : bars) {
        if (b.closePrice) c.push_back(*b.closePrice);
    }
    for (auto [n, m] : {std::pair{26, 26}, std::pair{20, 30}, std::pair{30, 5}}) {
        SCOPED_TRACE(::testing::Message() << "N " << n << " M " << m);
        auto [records, line] = BOLLChart::calculate(bars, n, m, 2);
        // The first value needs both windows full, so the longer one decides: for 20 and 30 it is
        // close 29.
        const std::size_t first = static_cast<std::size_t>(std::max(n, m)) - 1;
        ASSERT_EQ(records.size(), c.size() - first);
        for (std::size_t k = 0; k < records.size(); ++k) {
            const std::size_t t = first + k;
            const double mid = testing::meanOf(c, t + 1 - static_cast<std::size_t>(n), t);
            double v = 0;
            for (std::size_t i = t + 1 - static_cast<std::size_t>(m); i <= t; ++i)
                v += (c[i] - mid) * (c[i] - mid);
            const double sd = std::sqrt(v / m);
            ASSERT_EQ(records[k].x, static_cast<double>(t));
            ASSERT_NEAR(*records[k].mid, mid, 1e-9);
            ASSERT_NEAR(*records[k].upper, mid + 2 * sd, 1e-7);
            ASSERT_NEAR(*records[k].lower, mid - 2 * sd, 1e-7);
        }
    }
}

TEST(BOLLTest, ConstantClosesGiveOneLineAlsoOverLongSeries) {
    // Over 20000 equal closes a running sum can drift. A variance slightly below 0 would make the
    // square root NaN, hence the finite check before the bands are compared.
    std::vector<TimeLineBody> bars(20000, TimeLineBody{.closePrice = 3512.3});
    auto [records, line] = BOLLChart::calculate(bars, 26, 26, 2);
    ASSERT_EQ(records.size(), bars.size() - 25);
    for (const auto& r : records) {
        ASSERT_TRUE(std::isfinite(*r.upper));
        ASSERT_NEAR(*r.upper, 3512.3, 1e-9);
        ASSERT_NEAR(*r.lower, 3512.3, 1e-9);
        // Exact on purpose: the bands must lie evenly around the middle even in the last bit.
        ASSERT_EQ(*r.upper - *r.mid, *r.mid - *r.lower);
    }
}

TEST(BOLLTest, SettingValuesWithDefaultsWhenShort) {
    const auto bars = testing::walk(60);
    const auto direct = BOLLChart::calculate(bars, 26, 26, 2.0).first;
    ASSERT_FALSE(direct.empty());
    // Unlike the SAR settings these are not hundredths: a 2 means a width of 2.
    for (auto params : {std::vector{26, 26, 2}, std::vector{26, 26}}) {
        const auto records = BOLLChart::calculate(bars, params).first;
        // This also keeps back() below from being called on an empty list.
        ASSERT_EQ(records.size(), direct.size());
        EXPECT_EQ(records.back().upper, direct.back().upper);
    }
}

}  // namespace
}  // namespace fc
