#include "indicators/stochastics.h"

#include <algorithm>

#include "indicators/indicator_records.h"
#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc::stochastics {

void rawStochastics(const BarColumns& bars, std::size_t width, double* out,
                    std::array<ValueArray, 3>& work) {
    using window_math::SlidingExtremum;
    auto& highest = work[0];
    auto& lowest = work[1];
    window_math::windowExtremes(bars.high, width, SlidingExtremum::Kind::largest, highest, work[2]);
    window_math::windowExtremes(bars.low, width, SlidingExtremum::Kind::smallest, lowest, work[2]);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double hhv = std::max(highest[i], 0.0);
        const double llv = std::min(lowest[i], kMinimumSentinel);
        const double c = bars.close[i];
        out[i] = hhv == llv ? 0.0 : (c - llv) / (hhv - llv) * 100;
    }
}

}  // namespace fc::stochastics
