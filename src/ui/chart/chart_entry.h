#pragma once

#include <algorithm>
#include <span>

namespace ui::chart {

// A point of a chart. What it stands for is found by its x (the index of the caller's record).
struct ChartEntry {
    double x = 0.0;
    double y = 0.0;

    ChartEntry() = default;
    ChartEntry(double x, double y) : x(x), y(y) {}
};

// A point drawn as a bar from the value 0 to y.
struct BarEntry : ChartEntry {
    using ChartEntry::ChartEntry;
};

// A candle at x: the shadow (wick) from `low` to `high`, the body from `open` to `close`.
struct CandleEntry {
    double x = 0.0;
    double high = 0.0;
    double low = 0.0;
    double open = 0.0;
    double close = 0.0;

    CandleEntry() = default;
    CandleEntry(double x, double high, double low, double open, double close)
        : x(x), high(high), low(low), open(open), close(close) {}
};

// The smallest and largest value that an entry stands for on its value axis.
inline double entryLow(const ChartEntry& e) {
    return e.y;
}
inline double entryHigh(const ChartEntry& e) {
    return e.y;
}
inline double entryLow(const CandleEntry& e) {
    return e.low;
}
inline double entryHigh(const CandleEntry& e) {
    return e.high;
}

// The entry whose x equals `x` in entries sorted by increasing x (the first of equals), or
// nullptr. Binary search: a series that starts after the first bar is found by its x, not by
// its position.
template <class Entry>
const Entry* entryForX(std::span<const Entry> entries, double x) {
    auto it = std::lower_bound(entries.begin(), entries.end(), x,
                               [](const Entry& e, double value) { return e.x < value; });
    if (it == entries.end() || it->x != x) return nullptr;
    return &*it;
}

}  // namespace ui::chart
