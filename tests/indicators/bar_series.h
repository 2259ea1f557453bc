#pragma once

// Bars for the indicator tests: hand-written ones and a fixed pseudo-random walk.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "indicators/indicator_records.h"
#include "model/time_line.h"

namespace fc::testing {

// Bars with only a close.
inline std::vector<TimeLineBody> closes(std::initializer_list<double> values) {
    std::vector<TimeLineBody> bars;
    for (double c : values) bars.emplace_back().closePrice = c;
    return bars;
}

inline TimeLineBody candle(double open, double high, double low, double close,
                           std::int64_t volume = 0) {
    return {.closePrice = close,
            .highPrice = high,
            .lowPrice = low,
            .openPrice = open,
            .volume = volume};
}

// A walk of `count` full candles around 3500 on a 0.5 tick, the same on every run; flat
// stretches included so that zero ranges occur.
inline std::vector<TimeLineBody> walk(std::size_t count, std::uint32_t seed = 7) {
    std::vector<TimeLineBody> bars;
    std::uint32_t state = seed;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 16) % 21) - 10;  // -10 .. 10
    };
    double close = 3500;
    for (std::size_t i = 0; i < count; ++i) {
        const double open = close;
        const int step = next();
        close = open + (std::abs(step) < 3 ? 0 : step * 0.5);
        const double high = std::max(open, close) + std::max(0, next()) * 0.5;
        const double low = std::min(open, close) - std::max(0, next()) * 0.5;
        bars.push_back(candle(open, high, low, close, 100 + 10 * (next() + 10)));
        bars.back().avgPrice = (high + low) / 2;
        bars.back().count = static_cast<std::int64_t>(i);
    }
    return bars;
}

using Points = std::vector<std::pair<double, double>>;

// The (x, y) pairs of a series, for comparing with a table.
template <class Entry, class Allocator>
Points points(const std::vector<Entry, Allocator>& series) {
    Points out;
    for (const auto& e : series) out.emplace_back(e.x, e.y);
    return out;
}

// Matches a list of (x, y) pairs with y compared to a relative tolerance.
inline auto pointsNear(Points expected, double tolerance = 1e-9) {
    std::vector<::testing::Matcher<std::pair<double, double>>> each;
    for (auto [x, y] : expected) {
        each.push_back(
            ::testing::Pair(::testing::DoubleEq(x),
                            ::testing::DoubleNear(y, tolerance * std::max(1.0, std::abs(y)))));
    }
    return ::testing::ElementsAreArray(each);
}

// The mean of values[from .. to], summed afresh.
inline double meanOf(std::span<const double> values, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i <= to; ++i) sum += values[i];
    return sum / static_cast<double>(to - from + 1);
}

inline std::vector<double> closeValues(const std::vector<TimeLineBody>& bars) {
    std::vector<double> out;
    for (const auto& b : bars) out.push_back(b.closePrice.value_or(0));
    return out;
}

}  // namespace fc::testing
