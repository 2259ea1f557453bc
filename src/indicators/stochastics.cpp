#include "indicators/stochastics.h"

#include <algorithm>

#include "indicators/double_pair.h"
#include "indicators/indicator_records.h"
#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc::stochastics {

void rawStochastics(const BarColumns& bars, std::size_t width, double* out,
                    std::array<ValueArray, 3>& work) {
    using window_math::SlidingExtremum;
    auto& highest = work[0];
    auto& lowest = work[1];
    const std::size_t n = bars.size();
    // A stretch of bars at a time, so that the extremes stay in the cache (long against the
    // width, since each stretch reads a block or two before it again).
    const std::size_t stretch = std::max(kFoldBlock, 4 * width);
    for (std::size_t from = 0; from < n; from += stretch) {
        const std::size_t count = std::min(stretch, n - from);
        const std::size_t h = window_math::windowExtremes(
            bars.high, width, SlidingExtremum::Kind::largest, from, count, highest, work[2]);
        const std::size_t l = window_math::windowExtremes(
            bars.low, width, SlidingExtremum::Kind::smallest, from, count, lowest, work[2]);
        // Two at a time in the lanes of a vector, each lane as the single steps below.
        std::size_t t = 0;
        for (; t + 2 <= count; t += 2) {
            const DoublePair high = loadPair(&highest[h + t]);
            const DoublePair low = loadPair(&lowest[l + t]);
            const DoublePair c = loadPair(&bars.close[from + t]);
            const DoublePair hhv = high < pairOf(0) ? pairOf(0) : high;
            const DoublePair llv = pairOf(kMinimumSentinel) < low ? pairOf(kMinimumSentinel) : low;
            const DoublePair rsv = (c - llv) / (hhv - llv) * 100;
            storePair(out + from + t, hhv == llv ? pairOf(0) : rsv);
        }
        for (; t < count; ++t) {
            const double hhv = std::max(highest[h + t], 0.0);
            const double llv = std::min(lowest[l + t], kMinimumSentinel);
            const double c = bars.close[from + t];
            out[from + t] = hhv == llv ? 0.0 : (c - llv) / (hhv - llv) * 100;
        }
    }
}

}  // namespace fc::stochastics
