#pragma once

// Bars of a seeded random walk for the chart tests: `count` of them around 3500, one minute apart
// from 2026-05-13 09:00, the same for the same seed.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "intl/date_text.h"
#include "model/time_line.h"

namespace fc::testing {

inline std::vector<TimeLineBody> walkBars(int count, std::uint32_t seed) {
    std::vector<TimeLineBody> bars;
    double price = 3500;
    const TimePoint t = *dateFromString("yyyy-MM-dd HH:mm:ss", "2026-05-13 09:00:00");
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        double move = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 20;
        TimeLineBody b;
        b.openPrice = price;
        b.closePrice = price + move;
        b.highPrice = std::max(price, price + move) + 3;
        b.lowPrice = std::min(price, price + move) - 3;
        b.volume = 100 + (seed >> 20) % 900;
        b.time = formatDate(t + std::chrono::minutes(i), "yyyy-MM-dd HH:mm:ss");
        bars.push_back(b);
        price += move;
    }
    return bars;
}

}  // namespace fc::testing
