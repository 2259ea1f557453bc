// The values path of the calculators: values into arrays kept between reloads, and chart entries
// built from them for a range of bars.

#include "indicators/indicator_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "indicator_charts/bias_chart.h"
#include "indicator_charts/cci_chart.h"
#include "indicator_charts/cr_chart.h"
#include "indicator_charts/macd_chart.h"
#include "indicator_charts/pubu_chart.h"
#include "indicator_charts/sar_chart.h"
#include "indicators/bar_series.h"

namespace fc {
namespace {

using testing::walk;

bool sameEntries(std::span<const ChartEntry> a, std::span<const ChartEntry> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    }
    return true;
}

ChartSeries within(const ChartSeries& all, double first, double last) {
    ChartSeries out;
    for (const auto& e : all) {
        if (e.x >= first && e.x <= last) out.emplace_back(e.x, e.y);
    }
    return out;
}

// Values computed into arrays that already held a longer series give, line by line and for any
// range of bars, the entries of the full calculation; bars without a close shift the indexes
// as the calculation does.
TEST(IndicatorValuesTest, ReusedArraysGiveTheCalculatedEntriesForAnyRange) {
    auto bars = walk(300);
    for (std::size_t i = 40; i < 300; i += 37) bars[i].closePrice.reset();
    const auto longer = walk(500, 3);

    struct Case {
        std::string name;
        std::function<void(const BarColumns&, IndicatorValues&)> values;
        std::function<std::vector<ChartSeries>()> series;
    };
    const std::vector<int> periods{4, 6, 9};
    const std::vector<Case> cases = {
        {"CCI", [](const BarColumns& b, IndicatorValues& v) { CCI::values(b, 14, v); },
         [&] { return std::vector<ChartSeries>{CCIChart::calculate(bars, 14).second->cci}; }},
        {"BIAS", [&](const BarColumns& b, IndicatorValues& v) { BIAS::values(b, periods, v); },
         [&] {
             auto l = BIASChart::calculate(bars, periods).second;
             return std::vector<ChartSeries>{l->bias1, l->bias2, l->bias3};
         }},
        {"PUBU", [&](const BarColumns& b, IndicatorValues& v) { PUBU::values(b, periods, v); },
         [&] {
             auto l = PUBUChart::calculate(bars, periods).second;
             return std::vector<ChartSeries>{l->pubu1, l->pubu2, l->pubu3};
         }},
        {"CR",
         [](const BarColumns& b, IndicatorValues& v) {
             CR::values(b, 26, std::vector{5, 10, 20}, v);
         },
         [&] {
             auto l = CRChart::calculate(bars, 26, std::vector{5, 10, 20}).second;
             return std::vector<ChartSeries>{l->psy, l->ma1, l->ma2, l->ma3};
         }},
        {"MACD",
         [](const BarColumns& b, IndicatorValues& v) { MACD::values(b, MACD::kDefaultParams, v); },
         [&] {
             auto body = MACDChart::calculate(bars, MACD::kDefaultParams);
             return std::vector<ChartSeries>{body->DIFF, body->DEA};
         }},
        {"SAR", [](const BarColumns& b, IndicatorValues& v) { SAR::values(b, 0.02, 0.02, 0.2, v); },
         [&] {
             auto records = SARChart::calculate(bars, 0.02, 0.02, 0.2).first;
             ChartSeries all;
             for (const auto& r : records) all.emplace_back(r.x, r.value);
             return std::vector<ChartSeries>{all};
         }},
    };
    IndicatorValues v;
    for (const auto& c : cases) {
        c.values(BarColumns(longer), v);
        c.values(BarColumns(bars), v);
        const auto series = c.series();
        ASSERT_GE(v.lines.size(), series.size()) << c.name;
        for (std::size_t k = 0; k < series.size(); ++k) {
            EXPECT_TRUE(sameEntries(entriesOf(v[k]), series[k])) << c.name << " line " << k;
            for (auto [first, last] : {std::pair{0.0, 49.0}, {120.0, 180.0}, {250.0, 400.0}}) {
                EXPECT_TRUE(
                    sameEntries(entriesOf(v[k], first, last), within(series[k], first, last)))
                    << c.name << " line " << k << " from " << first;
            }
        }
    }
}

// A line written in place with markers for the bars without a point holds what pushing the
// other points one by one gives: the same points, bounds and look-ups, whether the markers lead,
// fall inside or take every bar.
TEST(IndicatorValuesTest, DroppedPointsLeaveTheLineThatPushingTheOthersGives) {
    const double no = kNoPoint;
    const double nan = std::nan("");  // a value that arithmetic made, which stays a point
    const std::vector<std::vector<double>> cases = {
        {1, 2, 3}, {no, no, 3, 4}, {1, no, 3, no}, {no, no}, {1, 2, no, no, 5, 6}, {nan, no, 2},
    };
    for (const auto& values : cases) {
        IndicatorLine written;
        written.push(0, 99);  // storage from an earlier calculation
        written.clear();
        std::copy(values.begin(), values.end(), written.fill(7, values.size()));
        written.dropNoPoints();

        IndicatorLine pushed;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!isNoPoint(values[i])) pushed.push(7 + static_cast<double>(i), values[i]);
        }
        ASSERT_EQ(written.size(), pushed.size());
        for (std::size_t i = 0; i < pushed.size(); ++i) {
            EXPECT_EQ(written.x(i), pushed.x(i));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(written.y[i]),
                      std::bit_cast<std::uint64_t>(pushed.y[i]));
        }
        for (double bar = 5; bar < 16; bar += 0.5) {
            EXPECT_EQ(written.lowerBound(bar), pushed.lowerBound(bar)) << bar;
            EXPECT_EQ(written.upperBound(bar), pushed.upperBound(bar)) << bar;
        }
    }
}

// A line's bounds folded in pieces as it is written, then applied to running bounds, are what
// folding the whole line into four lanes started from those bounds gives, to the bit: with zeros
// of both signs (the first of equal values stays), NaNs passed over, and bounds that the line
// does not beat.
TEST(IndicatorValuesTest, BoundsFoldedInPiecesAreTheLanesFoldedAtOnce) {
    const double nan = std::nan("");
    const std::vector<std::vector<double>> lines = {
        {},
        {3},
        {0.0, -0.0, 0.0, -0.0, -0.0, 0.0, 0.0, -0.0, 0.0},
        {nan, 5, nan, -2, 7, nan, -2, 7, 1, 1},
        {-0.0, 4, 4, -0.0, 9, 0.0, -3, 9, -3, 2, 2, 2, 2},
    };
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (auto [minValue, maxValue] : {std::pair{1e14, 0.0}, {0.0, 0.0}, {-5.0, 100.0}}) {
        for (const auto& line : lines) {
            // Four lanes, value i to lane i % 4 and the rest to lane 0, as std::min and
            // std::max fold them.
            double lo[4] = {minValue, minValue, minValue, minValue};
            double hi[4] = {maxValue, maxValue, maxValue, maxValue};
            const std::size_t whole = line.size() / 4 * 4;
            for (std::size_t i = 0; i < line.size(); ++i) {
                const std::size_t lane = i < whole ? i % 4 : 0;
                lo[lane] = std::min(lo[lane], line[i]);
                hi[lane] = std::max(hi[lane], line[i]);
            }
            const double expectedMin = std::min(std::min(lo[0], lo[1]), std::min(lo[2], lo[3]));
            const double expectedMax = std::max(std::max(hi[0], hi[1]), std::max(hi[2], hi[3]));

            for (std::size_t piece : {std::size_t{4}, std::size_t{8}, line.size() + 1}) {
                LineBounds bounds;
                for (std::size_t from = 0; from < line.size(); from += piece) {
                    bounds.add(line.data() + from, std::min(piece, line.size() - from));
                }
                double foldedMin = minValue, foldedMax = maxValue;
                bounds.applyTo(foldedMin, foldedMax);
                EXPECT_EQ(bits(foldedMin), bits(expectedMin)) << line.size() << " " << piece;
                EXPECT_EQ(bits(foldedMax), bits(expectedMax)) << line.size() << " " << piece;
            }
        }
    }
}

}  // namespace
}  // namespace fc
