#pragma once

// The values of an indicator, as its calculator computes them: each line in two contiguous
// arrays, the bar index (x) and the value (y) of every point it has, in increasing x. A chart
// builds its entries from them for the bars it shows (entriesOf with a range); the calculators'
// records and series holders are built from the same values.
//
// A caller that keeps one IndicatorValues per indicator recalculates without allocating: every
// calculation clears the lines and keeps their storage.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "indicators/indicator_records.h"

namespace fc {

struct IndicatorLine {
    std::vector<double> x;
    std::vector<double> y;

    std::size_t size() const { return x.size(); }
    bool empty() const { return x.empty(); }
    void push(double px, double py) {
        x.push_back(px);
        y.push_back(py);
    }
    void reserve(std::size_t n) {
        x.reserve(n);
        y.reserve(n);
    }
};

struct IndicatorValues {
    std::vector<IndicatorLine> lines;
    // The bounds as the indicator's chart takes them (see each calculator).
    double minValue = 0;
    double maxValue = 0;

    // Starts a calculation of `count` lines: every line emptied, its storage kept.
    void reset(std::size_t count) {
        lines.resize(count);
        for (auto& l : lines) {
            l.x.clear();
            l.y.clear();
        }
        minValue = maxValue = 0;
    }
    IndicatorLine& operator[](std::size_t k) { return lines[k]; }
    const IndicatorLine& operator[](std::size_t k) const { return lines[k]; }
};

// The entries of the points of `line` whose x lies in [first, last] (every point by default).
template <class Entry = ChartEntry>
std::vector<Entry> entriesOf(const IndicatorLine& line,
                             double first = -std::numeric_limits<double>::infinity(),
                             double last = std::numeric_limits<double>::infinity()) {
    const auto begin = static_cast<std::size_t>(
        std::lower_bound(line.x.begin(), line.x.end(), first) - line.x.begin());
    const auto end = static_cast<std::size_t>(
        std::upper_bound(line.x.begin() + static_cast<std::ptrdiff_t>(begin), line.x.end(), last) -
        line.x.begin());
    std::vector<Entry> entries;
    entries.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) entries.emplace_back(line.x[i], line.y[i]);
    return entries;
}

// Per-bar records of `count` bars from the lines: the value of line k at bar x goes to field k
// of record x (lines beyond the fields are not stored).
template <class Body, std::size_t N>
std::vector<Body> recordsOf(const IndicatorValues& values, std::size_t count,
                            std::optional<double> Body::*const (&fields)[N]) {
    std::vector<Body> records(count);
    for (std::size_t k = 0; k < std::min(N, values.lines.size()); ++k) {
        const auto& line = values.lines[k];
        for (std::size_t i = 0; i < line.size(); ++i) {
            records[static_cast<std::size_t>(line.x[i])].*fields[k] = line.y[i];
        }
    }
    return records;
}

}  // namespace fc
