#include "indicators/boll.h"

#include <algorithm>
#include <cmath>

#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc {

namespace {

// Sum of (value - centre)^2 over a window of `width` values sliding over a series. The sums
// are kept relative to a base value taken from the window and rebuilt once per `width` steps,
// so they stay small and exact for a flat series.
class SquaredDeviations {
public:
    SquaredDeviations(std::span<const double> values, std::size_t width)
        : values_(values), width_(width) {}

    // For the window that ends at `last` (called with last increasing by one).
    double around(std::size_t last, double centre) {
        const std::size_t first = last + 1 - width_;
        if (!started_ || first == nextRebuild_) {
            started_ = true;
            nextRebuild_ = (first / width_ + 1) * width_;
            base_ = values_[first];
            s1_ = s2_ = 0;
            for (std::size_t i = first; i <= last; ++i) add(values_[i], 1);
        } else {
            add(values_[first - 1], -1);
            add(values_[last], 1);
        }
        const double d = centre - base_;
        const double sum = s2_ - 2 * d * s1_ + static_cast<double>(width_) * d * d;
        return std::max(sum, 0.0);
    }

private:
    void add(double v, double sign) {
        const double dv = v - base_;
        s1_ += sign * dv;
        s2_ += sign * dv * dv;
    }

    std::span<const double> values_;
    std::size_t width_;
    bool started_ = false;
    std::size_t nextRebuild_ = 0;  // the next first value that is a multiple of the width
    double base_ = 0;
    double s1_ = 0;
    double s2_ = 0;
};

}  // namespace

bool BOLL::values(const BarColumns& bars, int n, int m, double p, IndicatorValues& out) {
    out.reset(3);
    const auto closes = bars.presentCloses();
    const auto meanWidth = series_support::width(n);
    const auto deviationWidth = series_support::width(m);
    if (bars.empty() || !meanWidth || !deviationWidth || closes.size() < *meanWidth) return false;

    const std::size_t longest = std::max(*meanWidth, *deviationWidth);
    if (closes.size() >= longest) {
        const std::size_t count = closes.size() - longest + 1;
        const auto first = static_cast<double>(longest - 1);
        double* const mids = out[0].fill(first, count);
        const std::size_t skipped = longest - *meanWidth;  // means before the first band
        double* const uppers = out[1].fill(first, count);
        double* const lowers = out[2].fill(first, count);
        SquaredDeviations deviations(closes, *deviationWidth);
        LineBounds lineBounds[3];
        for (std::size_t block = 0; block < count; block += kFoldBlock) {
            const std::size_t end = std::min(count, block + kFoldBlock);
            // The window means that the bands of the block are drawn around.
            window_math::windowMeans(closes, *meanWidth, skipped + block, end - block,
                                     mids + block);
            for (std::size_t j = block; j < end; ++j) {
                const double mid = mids[j];
                const double sd = std::sqrt(deviations.around(longest - 1 + j, mid) /
                                            static_cast<double>(*deviationWidth));
                uppers[j] = mid + p * sd;
                lowers[j] = mid - p * sd;
            }
            lineBounds[0].add(mids + block, end - block);
            lineBounds[1].add(uppers + block, end - block);
            lineBounds[2].add(lowers + block, end - block);
        }
        series_support::Bounds bounds{0, 0};
        for (const auto& line : lineBounds) bounds.fold(line);
        bounds.setIn(out);
    }
    return true;
}

}  // namespace fc
