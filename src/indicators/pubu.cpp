/*
 * Averages the present closes over full windows, one line per period, and takes the value bounds
 * from the closes rather than from the lines.
 */
#include "indicators/pubu.h"

#include <algorithm>

#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc {

void PUBU::values(const BarColumns& bars, std::span<const int> periods, IndicatorValues& out) {
    const auto closes = bars.presentCloses();
    const std::size_t n = bars.size();
    periods = periods.first(std::min(periods.size(), PUBUBody::kLines));

    auto bounds = series_support::sentinelBounds();
    bounds.fold(bars.presentCloseBounds());

    // Line j: the full-window means of its period, the first drawn at x = period.
    out.reset(periods.size());
    const auto zeros = series_support::presentCloseZeros(bars);
    for (std::size_t j = 0; j < periods.size(); ++j) {
        const auto width = series_support::width(periods[j]);
        // A period below 1 skips its line without shifting the later ones, which still match their
        // periods.
        if (!width) continue;
        auto& line = out[j];
        window_math::windowMeans(closes, *width, line.y, nullptr, zeros);
        if (line.empty()) continue;
        // With 5 bars that all have a close and a period of 5, the single mean is overwritten with
        // 0.
        if (*width >= n) std::fill(line.y.begin(), line.y.end(), 0.0);
        line.setConsecutive(static_cast<double>(*width));
    }
    out.minValue = bounds.minValue;
    out.maxValue = bounds.maxValue;
}

}  // namespace fc
