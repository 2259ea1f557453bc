#include "indicators/wr.h"

#include <algorithm>

#include "indicators/double_pair.h"
#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc {

bool WR::values(const BarColumns& bars, int n, IndicatorValues& out) {
    using window_math::SlidingExtremum;
    out.reset(1);
    const auto highs = bars.presentHighs();
    const auto lows = bars.presentLows();
    const auto closes = bars.presentCloses();
    const auto width = series_support::width(n);
    if (!width || closes.size() < *width) return false;
    auto bounds = series_support::sentinelBounds();
    if (highs.size() == closes.size() && lows.size() == closes.size()) {
        auto& highest = out.work[0];
        auto& lowest = out.work[1];
        const std::size_t first = *width - 1;
        const std::size_t count = closes.size() - first;
        double* const wrs = out[0].fill(static_cast<double>(first), count);
        LineBounds lineBounds;
        bool gaps = false;
        // A stretch of windows at a time, so that the extremes stay in the cache; each stretch
        // is folded into the bounds once written (a multiple of four, and long against the
        // width, since each stretch reads a block or two before it again).
        const std::size_t stretch = std::max(kFoldBlock, 4 * *width);
        for (std::size_t block = 0; block < count; block += stretch) {
            const std::size_t end = std::min(count, block + stretch);
            const std::size_t h =
                window_math::windowExtremes(highs, *width, SlidingExtremum::Kind::largest,
                                            first + block, end - block, highest, out.work[2]);
            const std::size_t l =
                window_math::windowExtremes(lows, *width, SlidingExtremum::Kind::smallest,
                                            first + block, end - block, lowest, out.work[2]);
            // Two at a time in the lanes of a vector, each lane as the single steps below.
            std::size_t t = block;
            PairMask flat = {0, 0};
            for (; t + 2 <= end; t += 2) {
                const DoublePair hhv = loadPair(&highest[h + t - block]);
                const DoublePair llv = loadPair(&lowest[l + t - block]);
                const DoublePair c = loadPair(&closes[t + first]);
                const PairMask same = hhv == llv;
                flat |= same;
                const DoublePair wr = (hhv - c) / (hhv - llv) * -100 + 0.0;
                storePair(wrs + t, same ? pairOf(kNoPoint) : wr);
            }
            gaps |= flat[0] != 0 || flat[1] != 0;
            for (; t < end; ++t) {
                const std::size_t i = t + first;
                const double hhv = highest[h + t - block];
                const double llv = lowest[l + t - block];
                gaps |= hhv == llv;
                // + 0.0 turns the -0 of a close at the high into 0.
                wrs[t] = hhv == llv ? kNoPoint : (hhv - closes[i]) / (hhv - llv) * -100 + 0.0;
            }
            lineBounds.add(wrs + block, end - block);
        }
        series_support::dropGaps(out[0], lineBounds, gaps);
        bounds.fold(lineBounds);
    }
    bounds.setIn(out);
    return true;
}

}  // namespace fc
