#include "indicators/cci.h"

#include <algorithm>

#include "indicators/double_pair.h"
#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc {

void CCI::values(const BarColumns& bars, int n, IndicatorValues& out) {
    out.reset(1);
    const auto highs = bars.presentHighs();
    const auto lows = bars.presentLows();
    const auto closes = bars.presentCloses();
    auto bounds = series_support::sentinelBounds();

    const auto width = series_support::width(n);
    if (width && highs.size() == closes.size() && lows.size() == closes.size() &&
        closes.size() >= *width) {
        auto& line = out[0];
        const std::size_t n = closes.size();
        const std::size_t count = n - *width + 1;
        // The typical prices of bars from .. to - 1 into out[0 ..]; two at a time, which the
        // compiler turns into vector divisions.
        auto typicalPrices = [&](std::size_t from, std::size_t to, double* typical) {
            std::size_t i = from;
            for (; i + 2 <= to; i += 2) {
                typical[i - from] = (highs[i] + lows[i] + closes[i]) / 3;
                typical[i + 1 - from] = (highs[i + 1] + lows[i + 1] + closes[i + 1]) / 3;
            }
            for (; i < to; ++i) typical[i - from] = (highs[i] + lows[i] + closes[i]) / 3;
        };
        // The CCI of window k from its mean and deviation and the typical price that ends it.
        bool gaps = false;
        auto cci = [&](double last, double mean, double deviation) {
            // A flat window has no deviation.
            gaps |= deviation <= 0;
            return deviation <= 0 ? kNoPoint : (last - mean) / (deviation * 0.015);
        };
        LineBounds lineBounds;
        if (*width <= window_math::kDirectDeviationWidth) {
            // Short windows are each summed afresh: a block of windows at a time, from the
            // typical prices of their bars, without arrays for the whole series.
            double* const values = line.fill(0, count);
            double typical[kFoldBlock + window_math::kDirectDeviationWidth];
            double means[kFoldBlock];
            double deviations[kFoldBlock];
            for (std::size_t block = 0; block < count; block += kFoldBlock) {
                const std::size_t len = std::min(kFoldBlock, count - block);
                typicalPrices(block, block + len + *width - 1, typical);
                window_math::meanDeviations({typical, len + *width - 1}, *width, means, deviations);
                // Two at a time in the lanes of a vector, each lane as cci() does it.
                std::size_t t = 0;
                PairMask none = {0, 0};
                for (; t + 2 <= len; t += 2) {
                    const DoublePair deviation = loadPair(deviations + t);
                    const PairMask flat = deviation <= pairOf(0);
                    none |= flat;
                    const DoublePair value =
                        (loadPair(typical + t + *width - 1) - loadPair(means + t)) /
                        (deviation * 0.015);
                    storePair(values + block + t, flat ? pairOf(kNoPoint) : value);
                }
                gaps |= none[0] != 0 || none[1] != 0;
                for (; t < len; ++t) {
                    values[block + t] = cci(typical[t + *width - 1], means[t], deviations[t]);
                }
                lineBounds.add(values + block, len);
            }
        } else {
            // The typical prices in the line's array; value k takes the place of price k after
            // price k + width - 1 is read.
            double* const typical = line.fill(0, n);
            typicalPrices(0, n, typical);
            auto& means = out.work[0];
            auto& deviations = out.work[1];
            window_math::meanDeviations({typical, n}, *width, means, deviations);
            for (std::size_t block = 0; block < count; block += kFoldBlock) {
                const std::size_t end = std::min(count, block + kFoldBlock);
                for (std::size_t k = block; k < end; ++k) {
                    typical[k] = cci(typical[k + *width - 1], means[k], deviations[k]);
                }
                lineBounds.add(typical + block, end - block);
            }
            line.y.resize(count);
        }
        line.setConsecutive(static_cast<double>(*width - 1));
        series_support::dropGaps(line, lineBounds, gaps);
        bounds.fold(lineBounds);
    }
    bounds.setIn(out);
}

}  // namespace fc
