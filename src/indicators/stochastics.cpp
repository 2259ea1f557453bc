#include "indicators/stochastics.h"

#include <algorithm>

#include "indicators/indicator_records.h"
#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc::stochastics {

void rawStochastics(const BarColumns& bars, std::size_t width, double* out) {
    using window_math::SlidingExtremum;
    SlidingExtremum highest(bars.high, width, SlidingExtremum::Kind::largest);
    SlidingExtremum lowest(bars.low, width, SlidingExtremum::Kind::smallest);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double hhv = std::max(highest.push(i), 0.0);
        const double llv = std::min(lowest.push(i), kMinimumSentinel);
        const double c = bars.close[i];
        out[i] = hhv == llv ? 0.0 : (c - llv) / (hhv - llv) * 100;
    }
}

}  // namespace fc::stochastics
