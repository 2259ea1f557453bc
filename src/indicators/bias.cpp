/*
 * Computes how far each close lies from its trailing window mean, in percent of that mean, in two
 * independent forms. biasCalculate returns a map of optional series keyed by period, while
 * BIAS::values fills one line per period in out, block by block. There the bounds of each finished
 * line are folded into a common pair, which is stored in out last, even when no line was filled. A
 * mean of 0 yields no value in either form.
 */
#include "indicators/bias.h"

#include <algorithm>

#include "indicators/double_pair.h"
#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc {

std::map<int, std::vector<std::optional<double>>> biasCalculate(std::span<const double> closes,
                                                                std::span<const int> periods) {
    std::map<int, std::vector<std::optional<double>>> result;
    for (int period : periods) {
        auto [it, added] = result.try_emplace(period);
        const auto width = series_support::width(period);
        // A repeated period keeps the series already built; an unusable one stays in the map with
        // an empty series.
        if (!added || !width) continue;
        const auto means = window_math::windowMeans(closes, *width);
        auto& series = it->second;
        series.reserve(means.size());
        for (std::size_t k = 0; k < means.size(); ++k) {
            const double c = closes[k + *width - 1];
            series.push_back(means[k] != 0 ? std::optional((c - means[k]) / means[k] * 100)
                                           : std::nullopt);
        }
    }
    return result;
}

void BIAS::values(const BarColumns& bars, std::span<const int> periods, IndicatorValues& out) {
    const auto closes = bars.presentCloses();
    const std::size_t m = closes.size();
    out.reset(periods.size());
    auto bounds = series_support::sentinelBounds();
    // One period longer than the closes leaves all lines unfilled, not just its own. Periods below
    // 1 pass and are skipped in the loop. The check also keeps the unsigned m - width + 1 from
    // wrapping.
    const bool enoughCloses =
        !periods.empty() && std::all_of(periods.begin(), periods.end(), [&](int p) {
            return p < 1 || static_cast<std::size_t>(p) <= m;
        });
    if (enoughCloses) {
        const auto zeros = series_support::presentCloseZeros(bars);
        for (std::size_t j = 0; j < periods.size(); ++j) {
            const auto width = series_support::width(periods[j]);
            if (!width) continue;
            // The window means, each turned into the bias of the close that ends its window.
            auto& line = out[j];
            // With 10 closes and a period of 4, 7 values start at index 3.
            const std::size_t count = m - *width + 1;
            double* const y = line.fill(static_cast<double>(*width - 1), count);
            const double* const ends = closes.data() + (*width - 1);
            LineBounds lineBounds;
            bool gaps = false;
            for (std::size_t block = 0; block < count; block += kFoldBlock) {
                const std::size_t end = std::min(count, block + kFoldBlock);
                // The means go into the line's own storage, so each must be read before its bias
                // overwrites it.
                window_math::windowMeans(closes, *width, block, end - block, y + block, zeros);
                // Two at a time in the lanes of a vector.
                std::size_t k = block;
                PairMask zeroMeans = {0, 0};
                for (; k + 2 <= end; k += 2) {
                    const DoublePair mean = loadPair(y + k);
                    const DoublePair bias = (loadPair(ends + k) - mean) / mean * 100;
                    // Both lanes are divided regardless; a lane whose mean is 0 then takes
                    // kNoPoint instead of the quotient.
                    const PairMask zero = mean == pairOf(0);
                    zeroMeans |= zero;
                    storePair(y + k, zero ? pairOf(kNoPoint) : bias);
                }
                gaps |= zeroMeans[0] != 0 || zeroMeans[1] != 0;
                for (; k < end; ++k) {
                    const double mean = y[k];
                    gaps |= mean == 0;
                    y[k] = mean != 0 ? (ends[k] - mean) / mean * 100 : kNoPoint;
                }
                lineBounds.add(y + block, end - block);
            }
            series_support::dropGaps(line, lineBounds, gaps);
            bounds.fold(lineBounds);
        }
    }
    bounds.setIn(out);
}

}  // namespace fc
