/*
 * Fills three parallel lines with one entry per bar, starting at index 0, and sets the value range
 * from 0 to the largest volume. The two public methods differ only in the price change they pass
 * to volumeValues, which keeps just its sign.
 */
#include "indicators/cjl.h"

#include <algorithm>
#include <cstdint>

namespace fc {

namespace {

template <class Direction>
void volumeValues(const BarColumns& bars, Direction direction, IndicatorValues& out) {
    out.reset(3);
    const std::size_t n = bars.size();
    double* const volumes = out[0].fill(0, n);
    double* const directions = out[1].fill(0, n);
    double* const counts = out[2].fill(0, n);
    // Starting from 0 leaves the maximum at 0 for an empty series.
    std::int64_t largest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t volume = bars.volume[i];
        volumes[i] = static_cast<double>(volume);
        const double d = direction(i);
        // 1, -1 or 0 without a branch: rises and falls come in no order a branch could learn.
        directions[i] = static_cast<double>(static_cast<int>(d > 0) - static_cast<int>(d < 0));
        counts[i] = static_cast<double>(bars.count[i]);
        largest = std::max(largest, volume);
    }
    out.minValue = 0;
    out.maxValue = static_cast<double>(largest);
}

}  // namespace

void CJL::values(const BarColumns& bars, IndicatorValues& out) {
    volumeValues(
        bars, [&](std::size_t i) { return bars.close[i] - bars.open[i]; }, out);
}

void CJL::valuesIntraday(const BarColumns& bars, IndicatorValues& out) {
    volumeValues(
        bars,
        [&](std::size_t i) {
            // The first bar is measured against 0, so averages 10, 12, 11 give directions 1, 1,
            // -1.
            const double previous = i > 0 ? bars.avg[i - 1] : 0.0;
            return bars.avg[i] - previous;
        },
        out);
}

}  // namespace fc
