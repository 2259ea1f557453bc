#include "indicators/bbi.h"

#include <algorithm>

#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc {

void BBI::values(const BarColumns& bars, std::span<const int> periods, IndicatorValues& out) {
    std::span<const int> four(kDefaultPeriods);
    if (periods.size() >= 4 &&
        std::all_of(periods.begin(), periods.begin() + 4, [](int p) { return p >= 1; })) {
        four = periods.first(4);
    }
    const auto closes = bars.presentCloses();
    const std::size_t m = closes.size();
    const std::size_t n = bars.size();
    const auto longest = static_cast<std::size_t>(*std::max_element(four.begin(), four.end()));
    out.reset(1);
    auto bounds = series_support::sentinelBounds();
    if (m > 0 && m >= longest) {
        // The four means of each bar, summed in order as they come.
        const std::size_t count = m - longest + 1;
        double* const bbi = out[0].fill(static_cast<double>(n - count), count);
        // A block of bars at a time: the four window means of the block, each added in as it
        // comes, then the block folded into the bounds while it is in the cache.
        LineBounds lineBounds;
        double means[kFoldBlock];
        const auto zeros = series_support::presentCloseZeros(bars);
        for (std::size_t block = 0; block < count; block += kFoldBlock) {
            const std::size_t len = std::min(kFoldBlock, count - block);
            double* const b = bbi + block;
            for (std::size_t i = 0; i < 4; ++i) {
                const auto width = static_cast<std::size_t>(four[i]);
                window_math::windowMeans(closes, width, block + longest - width, len, means, zeros);
                // Two at a time, which the compiler turns into vector additions.
                std::size_t t = 0;
                if (i == 0) {
                    for (; t + 2 <= len; t += 2) {
                        b[t] = 0.0 + means[t];
                        b[t + 1] = 0.0 + means[t + 1];
                    }
                    for (; t < len; ++t) b[t] = 0.0 + means[t];
                } else {
                    for (; t + 2 <= len; t += 2) {
                        b[t] = b[t] + means[t];
                        b[t + 1] = b[t + 1] + means[t + 1];
                    }
                    for (; t < len; ++t) b[t] = b[t] + means[t];
                }
            }
            for (std::size_t t = 0; t < len; ++t) b[t] *= 0.25;
            lineBounds.add(b, len);
        }
        bounds.fold(lineBounds);
    }
    bounds.setIn(out);
}

}  // namespace fc
