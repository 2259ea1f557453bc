#pragma once

// The values of an indicator, as its calculator computes them: each line in two contiguous
// arrays, the bar index (x) and the value (y) of every point it has, in increasing x. A chart
// builds its entries from them for the bars it shows (entriesOf with a range, in
// indicator_charts/indicator_series.h); the per-bar records and the chart series are built from
// the same values.
//
// A caller that keeps one IndicatorValues per indicator recalculates without allocating: every
// calculation clears the lines and keeps their storage.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "indicators/double_pair.h"
#include "indicators/optional_value.h"
#include "indicators/value_array.h"

namespace fc {

// One line: the value of every point in `y`. Points at consecutive bars (the usual line) keep
// only the first bar's index; a line with gaps keeps every point's bar index.
class IndicatorLine {
public:
    ValueArray y;

    std::size_t size() const { return y.size(); }
    bool empty() const { return y.empty(); }
    // Whether the points lie at consecutive bars (x(i) = x(0) + i).
    bool consecutive() const { return xs_.empty(); }
    // The bar index of point i.
    double x(std::size_t i) const { return xs_.empty() ? first_ + static_cast<double>(i) : xs_[i]; }

    void push(double px, double py) {
        if (xs_.empty() && !y.empty() && px == first_ + static_cast<double>(y.size())) {
            y.push_back(py);  // the next consecutive point
            return;
        }
        pushOther(px, py);
    }
    // Points at bars first, first + 1, ... with the values already in `y`.
    void setConsecutive(double first) {
        first_ = first;
        xs_.clear();
    }
    // Points at bars first .. first + count - 1, their values to be written through the pointer
    // returned (the storage is kept between calculations).
    double* fill(double first, std::size_t count) {
        y.resize(count);
        setConsecutive(first);
        return y.data();
    }
    void reserve(std::size_t n) { y.reserve(n); }
    // Drops the points whose value is kNoPoint (written by fill's caller for a bar without one),
    // as if the others had been pushed one by one.
    void dropNoPoints();
    void clear() {
        y.clear();
        xs_.clear();
        first_ = 0;
    }

    // The index of the first point at or after bar `bar`.
    std::size_t lowerBound(double bar) const;
    // The index of the first point after bar `bar`.
    std::size_t upperBound(double bar) const;

private:
    void pushOther(double px, double py);

    double first_ = 0;
    std::vector<double> xs_;  // empty while the points are consecutive
};

// Stands for "no point at this bar" in a line being written: a NaN of its own bits, which no
// arithmetic gives.
inline constexpr std::uint64_t kNoPointBits = OptionalValue::kAbsentBits;
inline const double kNoPoint = std::bit_cast<double>(kNoPointBits);
inline bool isNoPoint(double v) {
    return std::bit_cast<std::uint64_t>(v) == kNoPointBits;
}

inline void IndicatorLine::dropNoPoints() {
    std::size_t i = 0;
    while (i < y.size() && !isNoPoint(y[i])) ++i;
    if (i == y.size()) return;
    const double first = first_;
    std::vector<double> xs;
    std::size_t kept = 0;
    for (std::size_t j = 0; j < y.size(); ++j) {
        if (isNoPoint(y[j])) continue;
        xs.push_back(first + static_cast<double>(j));
        y[kept++] = y[j];
    }
    y.resize(kept);
    xs_.clear();
    first_ = xs.empty() ? 0 : xs.front();
    if (!xs.empty() && xs.back() - xs.front() != static_cast<double>(kept - 1)) xs_ = std::move(xs);
}

inline void IndicatorLine::pushOther(double px, double py) {
    if (y.empty()) {
        first_ = px;
    } else if (xs_.empty()) {
        for (std::size_t i = 0; i < y.size(); ++i) {  // a gap: every index from now on
            xs_.push_back(first_ + static_cast<double>(i));
        }
    }
    if (!xs_.empty()) xs_.push_back(px);
    y.push_back(py);
}

inline std::size_t IndicatorLine::lowerBound(double bar) const {
    if (!xs_.empty()) {
        return static_cast<std::size_t>(std::lower_bound(xs_.begin(), xs_.end(), bar) -
                                        xs_.begin());
    }
    if (!(bar > first_)) return 0;  // also for -infinity
    const double offset = std::ceil(bar - first_);
    return offset >= static_cast<double>(y.size()) ? y.size() : static_cast<std::size_t>(offset);
}

inline std::size_t IndicatorLine::upperBound(double bar) const {
    if (!xs_.empty()) {
        return static_cast<std::size_t>(std::upper_bound(xs_.begin(), xs_.end(), bar) -
                                        xs_.begin());
    }
    if (bar < first_) return 0;
    const double offset = std::floor(bar - first_) + 1;
    return offset >= static_cast<double>(y.size()) ? y.size() : static_cast<std::size_t>(offset);
}

// The smallest and largest values of one line, folded while the line is written so that it is
// not read again: four lanes that do not wait on each other, value i going to lane i % 4 and the
// values past the last multiple of four to lane 0. Fed in pieces, each but the last a multiple
// of four long. Applied to running bounds, it gives the bounds that folding the values one after
// the other into each lane, started from those bounds, gives (a NaN is passed over).
class LineBounds {
public:
    void add(const double* v, std::size_t n) {
        // Lanes 0 and 1 in one pair of doubles, lanes 2 and 3 in another: the compiler keeps
        // each pair in a vector register.
        DoublePair lo01 = {lo_[0], lo_[1]}, lo23 = {lo_[2], lo_[3]};
        DoublePair hi01 = {hi_[0], hi_[1]}, hi23 = {hi_[2], hi_[3]};
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            const DoublePair a = loadPair(v + i);
            const DoublePair b = loadPair(v + i + 2);
            // std::min(lo, x) and std::max(hi, x) lane by lane.
            lo01 = a < lo01 ? a : lo01;
            lo23 = b < lo23 ? b : lo23;
            hi01 = hi01 < a ? a : hi01;
            hi23 = hi23 < b ? b : hi23;
        }
        double lo0 = lo01[0], hi0 = hi01[0];
        for (const double* x = v + i; x < v + n; ++x) {
            lo0 = std::min(lo0, *x);
            hi0 = std::max(hi0, *x);
        }
        lo_ = {lo0, lo01[1], lo23[0], lo23[1]};
        hi_ = {hi0, hi01[1], hi23[0], hi23[1]};
    }
    void add(std::span<const double> values) { add(values.data(), values.size()); }

    // Folds the line into `minValue` and `maxValue`. A lane started from the running bound ends
    // at its own extreme when that beats the bound (the first of equal ones, as here), else at
    // the bound.
    void applyTo(double& minValue, double& maxValue) const {
        double lo[4], hi[4];
        for (std::size_t l = 0; l < 4; ++l) {
            lo[l] = lo_[l] < minValue ? lo_[l] : minValue;
            hi[l] = hi_[l] > maxValue ? hi_[l] : maxValue;
        }
        minValue = std::min(std::min(lo[0], lo[1]), std::min(lo[2], lo[3]));
        maxValue = std::max(std::max(hi[0], hi[1]), std::max(hi[2], hi[3]));
    }

private:
    static constexpr double kInf = std::numeric_limits<double>::infinity();
    std::array<double, 4> lo_{kInf, kInf, kInf, kInf};
    std::array<double, 4> hi_{-kInf, -kInf, -kInf, -kInf};
};

// How many values a calculator writes before it folds them into their line's bounds: few enough
// to be folded while they are still in the nearest cache, a multiple of four.
inline constexpr std::size_t kFoldBlock = 1024;

// The smallest and largest of `values` folded into `minValue` and `maxValue` (see LineBounds).
inline void foldBounds(std::span<const double> values, double& minValue, double& maxValue) {
    LineBounds bounds;
    bounds.add(values);
    bounds.applyTo(minValue, maxValue);
}

struct IndicatorValues {
    std::vector<IndicatorLine> lines;
    // The bounds as the indicator's chart takes them (see each calculator).
    double minValue = 0;
    double maxValue = 0;
    // Scratch storage of a calculator, kept with the lines so that it is not allocated anew.
    std::array<ValueArray, 3> work;

    // Starts a calculation of `count` lines: every line emptied, its storage kept. Lines beyond
    // `count` wait with their storage for a later calculation of more lines, in their places.
    void reset(std::size_t count) {
        while (lines.size() > count) {
            spareLines_.push_back(std::move(lines.back()));
            lines.pop_back();
        }
        while (lines.size() < count) {
            if (spareLines_.empty()) {
                lines.emplace_back();
            } else {
                lines.push_back(std::move(spareLines_.back()));
                spareLines_.pop_back();
            }
        }
        for (auto& l : lines) l.clear();
        minValue = maxValue = 0;
    }
    IndicatorLine& operator[](std::size_t k) { return lines[k]; }
    const IndicatorLine& operator[](std::size_t k) const { return lines[k]; }

private:
    std::vector<IndicatorLine> spareLines_;
};

// Per-bar records of `count` bars from the lines: the value of line k at bar x goes to field k
// of record x (lines beyond the fields are not stored).
template <class Body, std::size_t N>
std::vector<Body> recordsOf(const IndicatorValues& values, std::size_t count,
                            OptionalValue Body::*const (&fields)[N]) {
    std::vector<Body> records(count);
    for (std::size_t k = 0; k < std::min(N, values.lines.size()); ++k) {
        const auto& line = values.lines[k];
        for (std::size_t i = 0; i < line.size(); ++i) {
            records[static_cast<std::size_t>(line.x(i))].*fields[k] = line.y[i];
        }
    }
    return records;
}

}  // namespace fc
