#pragma once

// Small pieces that the calculators share: bounds folding and collecting price series.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "indicators/window_math.h"
#include "model/time_line.h"

namespace fc::series_support {

// The smallest and largest of the values folded in, from the given starts.
struct Bounds {
    double minValue;
    double maxValue;

    void fold(double v) {
        minValue = std::min(minValue, v);
        maxValue = std::max(maxValue, v);
    }
    // A line folded in, as foldBounds folds it.
    void fold(const LineBounds& line) { line.applyTo(minValue, maxValue); }
    void fold(std::span<const double> line) { foldBounds(line, minValue, maxValue); }
    // Becomes the bounds of `values`.
    void setIn(IndicatorValues& values) const {
        values.minValue = minValue;
        values.maxValue = maxValue;
    }
};

// For a line written with no-point marks (kNoPoint) where it had `gaps`: the marks dropped, and
// its bounds folded afresh from the points left.
inline void dropGaps(IndicatorLine& line, LineBounds& lineBounds, bool gaps) {
    if (!gaps) return;
    line.dropNoPoints();
    lineBounds = LineBounds();
    lineBounds.add(line.y);
}

// Bounds as most calculators start them: the minimum at the sentinel, the maximum at 0.
inline Bounds sentinelBounds() {
    return {kMinimumSentinel, 0};
}

// The present values of one price of the bars, in order; bars without it are skipped.
inline std::vector<double> collect(std::span<const TimeLineBody> bars,
                                   std::optional<double> TimeLineBody::*price) {
    std::vector<double> values;
    values.reserve(bars.size());
    for (const auto& bar : bars) {
        if (const auto& v = bar.*price) values.push_back(*v);
    }
    return values;
}

// How many bars have the price.
inline std::size_t presentCount(std::span<const TimeLineBody> bars,
                                std::optional<double> TimeLineBody::*price) {
    return static_cast<std::size_t>(
        std::count_if(bars.begin(), bars.end(), [&](const auto& bar) { return bool(bar.*price); }));
}

// One price of every bar, 0 where absent.
inline std::vector<double> collectOrZero(std::span<const TimeLineBody> bars,
                                         std::optional<double> TimeLineBody::*price) {
    std::vector<double> values;
    values.reserve(bars.size());
    for (const auto& bar : bars) values.push_back((bar.*price).value_or(0));
    return values;
}

// A period as a window width; nothing for a period below 1, which no window can have.
inline std::optional<std::size_t> width(int period) {
    if (period < 1) return std::nullopt;
    return static_cast<std::size_t>(period);
}

// The moving means of a series that the oscillators smooth their lines with: for every index j
// from `period` on, the mean of values j - period + 1 .. j. The first window starts at the
// second value, not the first. They go into `line`, which ends at the last value: its first
// point is at bar `lastBar + 1 - means`. Empty when the series has no more values than the
// period. The means are folded into `bounds` as they are written.
inline void trailingMeans(std::span<const double> values, int period, std::size_t lastBar,
                          IndicatorLine& line, Bounds& bounds) {
    line.clear();
    const auto w = width(period);
    if (!w || values.size() <= *w) return;
    LineBounds lineBounds;
    window_math::windowMeans(values.subspan(1), *w, line.y, &lineBounds);
    bounds.fold(lineBounds);
    line.setConsecutive(static_cast<double>(lastBar + 1 - line.size()));
}

// What the window sums over the present closes need to know of their zeros.
inline window_math::Zeros presentCloseZeros(const BarColumns& bars) {
    return bars.presentClosesMayHoldZero() ? window_math::Zeros::possible
                                           : window_math::Zeros::none;
}

// The bounds from which a family of averages folds its lines: the bars' average and open prices
// folded in.
inline Bounds averageBounds(const BarColumns& bars) {
    auto bounds = sentinelBounds();
    bounds.fold(bars.avgBounds());
    bounds.fold(bars.openBounds());
    return bounds;
}

}  // namespace fc::series_support
