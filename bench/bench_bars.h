#pragma once

// The bars the chart benchmarks draw: a random walk of one-minute bars from 3,500, the same in
// every run.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "intl/date_text.h"
#include "model/time_line.h"

namespace bench {

// `count` bars, stamped a minute apart from `firstBar` ("yyyy-MM-dd HH:mm:ss") when one is given.
inline std::vector<fc::TimeLineBody> walkBars(int count, const char* firstBar = nullptr) {
    std::vector<fc::TimeLineBody> bars;
    bars.reserve(static_cast<std::size_t>(std::max(count, 0)));
    double price = 3500;
    std::uint32_t seed = 7;
    const auto start =
        firstBar ? fc::dateFromString("yyyy-MM-dd HH:mm:ss", firstBar) : std::nullopt;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double move = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 20;
        fc::TimeLineBody b;
        b.openPrice = price;
        b.closePrice = price + move;
        b.highPrice = std::max(price, price + move) + 3;
        b.lowPrice = std::min(price, price + move) - 3;
        b.volume = 100 + (seed >> 20) % 900;
        b.avgPrice = price;
        if (start) b.time = fc::formatDate(*start + std::chrono::minutes(i), "yyyy-MM-dd HH:mm:ss");
        bars.push_back(b);
        price += move;
    }
    return bars;
}

}  // namespace bench
