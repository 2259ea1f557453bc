#pragma once

// Sliding-window arithmetic shared by the indicator calculators. Everything here walks a
// series once: each value enters and leaves a window a constant number of times, so an
// indicator costs time in proportion to its bars whatever its periods.

#include <cstddef>
#include <span>
#include <vector>

#include "indicators/indicator_values.h"
#include "indicators/value_array.h"

namespace fc::window_math {

// Sums of a window of `width` values sliding over a series, one step at a time. The running
// sum is rebuilt from the values once per `width` steps, so rounding cannot build up over long
// series, and a window of zeros sums to exactly 0.
class SlidingSum {
public:
    SlidingSum(std::span<const double> values, std::size_t width);

    // The sum of values[end - width, end) for the next end, starting at end = width. Call at
    // most values.size() - width + 1 times.
    double next() {
        const std::size_t start = end_ - width_;
        if (start == rebuildAt_) {
            rebuild(start);
        } else {
            const double leaving = values_[start - 1];
            const double entering = values_[end_ - 1];
            sum_ += entering - leaving;
            nonZero_ += (entering != 0 ? 1 : 0);
            nonZero_ -= (leaving != 0 ? 1 : 0);
        }
        ++end_;
        return nonZero_ == 0 ? 0.0 : sum_;
    }

private:
    void rebuild(std::size_t start);

    std::span<const double> values_;
    std::size_t width_;
    std::size_t end_;
    std::size_t rebuildAt_ = 0;  // the next start at which the sum is rebuilt
    double sum_ = 0;
    std::size_t nonZero_ = 0;
};

// What a caller knows of the zeros among the values a window sum reads. A window of zeros alone
// sums to exactly 0, which takes a count of the zeros in each window where a zero may be among
// them; values known to hold none are summed without looking for one.
enum class Zeros { possible, none };

// Element k of `out` is what the (k + 1)-th SlidingSum::next() gives: the sum of
// values[k .. k + width - 1], rebuilt every `width` steps. `out` has room for every full window;
// nothing is written when width is 0 or longer than the series.
void windowSums(std::span<const double> values, std::size_t width, double* out);
// Windows first .. first + count - 1 alone into out[0 .. count - 1], each the same as above; all
// of them must be full windows (width at least 1).
void windowSums(std::span<const double> values, std::size_t width, std::size_t first,
                std::size_t count, double* out);

// The same windows' means: each of those sums divided by the width.
void windowMeans(std::span<const double> values, std::size_t width, std::size_t first,
                 std::size_t count, double* out, Zeros zeros = Zeros::possible);

// The means of every full window of `width` values: element k is the mean of
// values[k .. k + width - 1]. Empty when width is 0 or longer than the series.
std::vector<double> windowMeans(std::span<const double> values, std::size_t width);
// The same into `out`, whose storage is reused; folded into `bounds` if given.
void windowMeans(std::span<const double> values, std::size_t width, ValueArray& out,
                 LineBounds* bounds = nullptr, Zeros zeros = Zeros::possible);

// Element j is the mean of the last min(j + 1, width) values up to values[j]: the mean of all
// values so far until a full window exists. A width of 0 never fills, so every element is then
// the mean of all values so far.
std::vector<double> growingWindowMeans(std::span<const double> values, std::size_t width);
void growingWindowMeans(std::span<const double> values, std::size_t width, ValueArray& out,
                        LineBounds* bounds = nullptr, Zeros zeros = Zeros::possible);

// The largest (or smallest) value of a window that slides over a series: after push(i) the
// window holds values[max(0, i - width + 1) .. i]. A monotonic queue, each index entering and
// leaving it once.
class SlidingExtremum {
public:
    enum class Kind { largest, smallest };

    SlidingExtremum(std::span<const double> values, std::size_t width, Kind kind);

    // Adds values[i] (i one more than the previous call, from 0) and returns the extreme of the
    // window that ends at i.
    double push(std::size_t i) {
        const double value = values_[i];
        if (kind_ == Kind::largest) {
            // An older value stays in the queue only while the newer one does not beat or tie it.
            while (tail_ > head_ && !(values_[queue_[tail_ - 1]] > value)) --tail_;
        } else {
            while (tail_ > head_ && !(values_[queue_[tail_ - 1]] < value)) --tail_;
        }
        queue_[tail_++] = i;
        if (i >= width_) {
            while (queue_[head_] <= i - width_) ++head_;
        }
        return values_[queue_[head_]];
    }

private:
    std::span<const double> values_;
    std::size_t width_;
    Kind kind_;
    std::vector<std::size_t> queue_;  // indexes; the live part is [head_, tail_)
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
};

// Element i of `out` is what SlidingExtremum gives after push(i), for every i: the extreme of
// values[max(0, i - width + 1) .. i], the newest of equal ones. Computed in blocks of `width`
// values, from the extremes of each block's beginnings and endings: a few comparisons a value
// and no branch, whatever the width. `work` is scratch storage.
void windowExtremes(std::span<const double> values, std::size_t width, SlidingExtremum::Kind kind,
                    ValueArray& out, ValueArray& work);

// The same for the windows that end at first .. first + count - 1 alone, reading only the
// values they need: element k of them is out[offset + k], for the offset returned.
std::size_t windowExtremes(std::span<const double> values, std::size_t width,
                           SlidingExtremum::Kind kind, std::size_t first, std::size_t count,
                           ValueArray& out, ValueArray& work);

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
// Up to this width a window's deviation is summed afresh, the same wherever the window lies;
// beyond, a tree keeps the cost per window independent of the width.
inline constexpr std::size_t kDirectDeviationWidth = 64;
// The same into arrays with room for every window.
void meanDeviations(std::span<const double> values, std::size_t width, double* means,
                    double* deviations);
// The same as two arrays, their storage reused: the means, and the deviations (0 for a flat
// window).
void meanDeviations(std::span<const double> values, std::size_t width, ValueArray& means,
                    ValueArray& deviations);

}  // namespace fc::window_math
