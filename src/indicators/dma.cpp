#include "indicators/dma.h"

#include <algorithm>

#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc {

void DMA::values(const BarColumns& bars, int shortPeriod, int longPeriod, int m,
                 IndicatorValues& out) {
    out.reset(2);
    const auto closes = bars.presentCloses();
    const std::size_t count = closes.size();
    auto bounds = series_support::sentinelBounds();
    const auto shortWidth = series_support::width(shortPeriod);
    const auto longWidth = series_support::width(longPeriod);
    const std::size_t longest = std::max(shortWidth.value_or(0), longWidth.value_or(0));
    if (shortWidth && longWidth && count >= longest) {
        // Both means end on the same close. A block of bars at a time: the two window means of
        // the block, then the block folded into the bounds while it is in the cache.
        const std::size_t difs = count - longest + 1;
        double* const dif = out[0].fill(static_cast<double>(longest - 1), difs);
        double shorts[kFoldBlock];
        double longs[kFoldBlock];
        LineBounds lineBounds;
        const auto zeros = series_support::presentCloseZeros(bars);
        for (std::size_t block = 0; block < difs; block += kFoldBlock) {
            const std::size_t len = std::min(kFoldBlock, difs - block);
            window_math::windowMeans(closes, *shortWidth, block + longest - *shortWidth, len,
                                     shorts, zeros);
            window_math::windowMeans(closes, *longWidth, block + longest - *longWidth, len, longs,
                                     zeros);
            for (std::size_t t = 0; t < len; ++t) dif[block + t] = shorts[t] - longs[t];
            lineBounds.add(dif + block, len);
        }
        bounds.fold(lineBounds);
        series_support::trailingMeans(out[0].y, m, count - 1, out[1], bounds);
    }
    bounds.setIn(out);
}

}  // namespace fc
