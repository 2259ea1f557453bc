#include "indicators/boll.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

#include "indicators/double_pair.h"
#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc {

namespace {

// Sum of (value - centre)^2 over windows of `width` values sliding over a series. The sums
// are kept relative to a base value taken from the window and rebuilt once per `width` steps,
// so they stay small and exact for a flat series: at the first window, then at every window
// whose first value is a multiple of the width. The runs between rebuilds do not depend on each
// other, so two full ones advance side by side in the lanes of a vector, each lane as a run
// alone.
class SquaredDeviations {
public:
    // `first`: the first value of the first window.
    SquaredDeviations(std::span<const double> values, std::size_t width, std::size_t first)
        : values_(values), width_(width), first_(first), second_((first / width + 1) * width) {}

    // The sums of the windows whose first values are from .. from + count - 1, window from + k
    // around centres[k], into out[k].
    void around(std::size_t from, std::size_t count, const double* centres, double* out) const {
        const std::size_t to = from + count;
        const std::size_t w = width_;
        std::size_t start = from < second_ ? first_ : from - from % w;
        if (start < from || start < second_) {
            const std::size_t end = start < second_ ? second_ : start + w;
            run(start, std::min(end, to), from, centres, out);
            start = end;
        }
        for (; start + 2 * w <= to; start += 2 * w) runPair(start, from, centres, out);
        for (; start < to; start += w) run(start, std::min(start + w, to), from, centres, out);
    }

private:
    template <class T>
    struct Sums {
        T base, s1, s2;

        void add(T v, double sign) {
            const T dv = v - base;
            s1 += sign * dv;
            s2 += sign * dv * dv;
        }
        T around(T centre, double width) const {
            const T d = centre - base;
            return s2 - 2 * d * s1 + width * d * d;
        }
    };

    // The run rebuilt at `start` over windows start .. end - 1, those from `from` on written.
    void run(std::size_t start, std::size_t end, std::size_t from, const double* centres,
             double* out) const {
        const double* const v = values_.data();
        Sums<double> sums{v[start], 0, 0};
        for (std::size_t i = start; i < start + width_; ++i) sums.add(v[i], 1);
        for (std::size_t f = start; f < end; ++f) {
            if (f > start) {
                sums.add(v[f - 1], -1);
                sums.add(v[f + width_ - 1], 1);
            }
            if (f >= from) {
                const double sum = sums.around(centres[f - from], static_cast<double>(width_));
                out[f - from] = std::max(sum, 0.0);
            }
        }
    }

    // The full runs rebuilt at `start` and `start` + width, every window written.
    void runPair(std::size_t start, std::size_t from, const double* centres, double* out) const {
        const double* const v = values_.data() + start;
        const std::size_t w = width_;
        const auto at = [&](std::size_t i) { return DoublePair{v[i], v[w + i]}; };
        Sums<DoublePair> sums{at(0), pairOf(0), pairOf(0)};
        for (std::size_t i = 0; i < w; ++i) sums.add(at(i), 1);
        double* const o = out + (start - from);
        const double* const c = centres + (start - from);
        for (std::size_t t = 0; t < w; ++t) {
            if (t > 0) {
                sums.add(at(t - 1), -1);
                sums.add(at(t + w - 1), 1);
            }
            const DoublePair sum = sums.around(DoublePair{c[t], c[w + t]}, static_cast<double>(w));
            const DoublePair kept = sum < pairOf(0) ? pairOf(0) : sum;  // std::max(sum, 0.0)
            o[t] = kept[0];
            o[w + t] = kept[1];
        }
    }

    std::span<const double> values_;
    std::size_t width_;
    std::size_t first_;
    std::size_t second_;  // the first value of the second run's first window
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
        // Band j's deviation window starts at value j + spread.
        const std::size_t spread = longest - *deviationWidth;
        SquaredDeviations deviations(closes, *deviationWidth, spread);
        const auto divisor = static_cast<double>(*deviationWidth);
        auto& squares = out.work[0];
        squares.resize(kFoldBlock);
        LineBounds lineBounds[3];
        const auto zeros = series_support::presentCloseZeros(bars);
        for (std::size_t block = 0; block < count; block += kFoldBlock) {
            const std::size_t end = std::min(count, block + kFoldBlock);
            // The window means that the bands of the block are drawn around.
            window_math::windowMeans(closes, *meanWidth, skipped + block, end - block, mids + block,
                                     zeros);
            deviations.around(spread + block, end - block, mids + block, squares.data());
            // Two bands at a time in the lanes of a vector, each lane as the single steps below.
            std::size_t j = block;
            for (; j + 2 <= end; j += 2) {
                const DoublePair mid = loadPair(mids + j);
                const DoublePair sd = _mm_sqrt_pd(loadPair(&squares[j - block]) / divisor);
                storePair(uppers + j, mid + p * sd);
                storePair(lowers + j, mid - p * sd);
            }
            for (; j < end; ++j) {
                const double mid = mids[j];
                const double sd = std::sqrt(squares[j - block] / divisor);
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
