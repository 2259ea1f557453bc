#pragma once

// Sliding-window arithmetic shared by the indicator calculators. Everything here walks a
// series once: each value enters and leaves a window a constant number of times, so an
// indicator costs time in proportion to its bars whatever its periods.

#include <cstddef>
#include <span>
#include <vector>

namespace fc::window_math {

// Sums of a window of `width` values sliding over a series, one step at a time. The running
// sum is rebuilt from the values once per `width` steps, so rounding cannot build up over long
// series, and a window of zeros sums to exactly 0.
class SlidingSum {
public:
    SlidingSum(std::span<const double> values, std::size_t width);

    // The sum of values[end - width, end) for the next end, starting at end = width. Call at
    // most values.size() - width + 1 times.
    double next();

private:
    std::span<const double> values_;
    std::size_t width_;
    std::size_t end_;
    std::size_t rebuildAt_ = 0;  // the next start at which the sum is rebuilt
    double sum_ = 0;
    std::size_t nonZero_ = 0;
};

// The means of every full window of `width` values: element k is the mean of
// values[k .. k + width - 1]. Empty when width is 0 or longer than the series.
std::vector<double> windowMeans(std::span<const double> values, std::size_t width);

// Element j is the mean of the last min(j + 1, width) values up to values[j]: the mean of all
// values so far until a full window exists. A width of 0 never fills, so every element is then
// the mean of all values so far.
std::vector<double> growingWindowMeans(std::span<const double> values, std::size_t width);

// The largest (or smallest) value of a window that slides over a series: after push(i) the
// window holds values[max(0, i - width + 1) .. i]. A monotonic queue, each index entering and
// leaving it once.
class SlidingExtremum {
public:
    enum class Kind { largest, smallest };

    SlidingExtremum(std::span<const double> values, std::size_t width, Kind kind);

    // Adds values[i] (i one more than the previous call, from 0) and returns the extreme of the
    // window that ends at i.
    double push(std::size_t i);

private:
    bool keeps(double older, double newer) const;

    std::span<const double> values_;
    std::size_t width_;
    Kind kind_;
    std::vector<std::size_t> queue_;  // indexes; the live part is [head_, queue_.size())
    std::size_t head_ = 0;
};

// Mean absolute deviation from the mean over windows of `width` values sliding over a series.
// For every full window k (values[k .. k + width - 1]) it gives that window's mean and the mean
// of |value - mean|, and tells whether all values of the window are equal (then the deviation is
// exactly 0 and a ratio over it has no value).
struct DeviationWindow {
    double mean = 0;
    double deviation = 0;
    bool flat = false;
};
std::vector<DeviationWindow> meanDeviations(std::span<const double> values, std::size_t width);

}  // namespace fc::window_math
