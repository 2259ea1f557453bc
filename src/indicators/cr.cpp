#include "indicators/cr.h"

#include <algorithm>

#include "indicators/double_pair.h"
#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc {

void CR::values(const BarColumns& bars, int n, std::span<const int> maPeriods,
                IndicatorValues& out) {
    out.reset(1 + maPeriods.size());
    const auto highs = bars.presentHighs();
    const auto lows = bars.presentLows();
    const auto closes = bars.presentCloses();
    const std::size_t count = closes.size();
    auto bounds = series_support::sentinelBounds();
    const auto width = series_support::width(n);
    if (width && highs.size() == count && lows.size() == count && count > *width) {
        // Force of bar k against the middle price of bar k - 1, at k - 1.
        auto force = [&](std::size_t from, std::size_t to, double* up, double* down) {
            // Two at a time in the lanes of a vector, each lane as the single steps below.
            std::size_t k = from + 1;
            for (; k + 1 <= to; k += 2) {
                const DoublePair previousMid =
                    (loadPair(&highs[k - 1]) + loadPair(&lows[k - 1])) * 0.5;
                const DoublePair rise = loadPair(&highs[k]) - previousMid;
                const DoublePair fall = previousMid - loadPair(&lows[k]);
                storePair(up + (k - 1 - from), pairOf(0) < rise ? rise : pairOf(0));
                storePair(down + (k - 1 - from), pairOf(0) < fall ? fall : pairOf(0));
            }
            for (; k <= to; ++k) {
                const double previousMid = (highs[k - 1] + lows[k - 1]) * 0.5;
                up[k - 1 - from] = std::max(0.0, highs[k] - previousMid);
                down[k - 1 - from] = std::max(0.0, previousMid - lows[k]);
            }
        };
        // A block of windows at a time: the forces that their sums need, from the last rebuild
        // of a sum before the block (so that every sum is the one of the whole series), then the
        // ratios, folded into the bounds while they are in the cache.
        const std::size_t windows = count - *width;
        double* const cr = out[0].fill(static_cast<double>(*width), windows);
        auto& up = out.work[0];
        auto& down = out.work[1];
        auto& upSums = out.work[2];
        upSums.resize(kFoldBlock);
        LineBounds lineBounds;
        for (std::size_t block = 0; block < windows; block += kFoldBlock) {
            const std::size_t len = std::min(kFoldBlock, windows - block);
            const std::size_t from = block - block % *width;
            const std::size_t to = block + len - 1 + *width;  // forces from .. to - 1
            up.resize(to - from);
            down.resize(to - from);
            force(from, to, up.data(), down.data());
            window_math::windowSums(up, *width, block - from, len, upSums.data());
            window_math::windowSums(down, *width, block - from, len, cr + block);
            // Two at a time in the lanes of a vector, each lane as the single steps below.
            std::size_t t = block;
            for (; t + 2 <= block + len; t += 2) {
                const DoublePair ups = loadPair(&upSums[t - block]);
                const DoublePair downs = loadPair(cr + t);
                const DoublePair upSum = ups < pairOf(0) ? pairOf(0) : ups;
                const DoublePair downSum = downs < pairOf(0) ? pairOf(0) : downs;
                const DoublePair ratio = upSum / downSum;
                storePair(cr + t, downSum != pairOf(0) ? ratio : pairOf(0));
            }
            for (; t < block + len; ++t) {
                const double upSum = std::max(upSums[t - block], 0.0);
                const double downSum = std::max(cr[t], 0.0);
                cr[t] = downSum != 0 ? upSum / downSum : 0.0;
            }
            lineBounds.add(cr + block, len);
        }
        bounds.fold(lineBounds);
        for (std::size_t k = 0; k < maPeriods.size(); ++k) {
            series_support::trailingMeans(out[0].y, maPeriods[k], count - 1, out[1 + k], bounds);
        }
    }
    bounds.setIn(out);
}

}  // namespace fc
