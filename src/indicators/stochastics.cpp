#include "indicators/stochastics.h"

#include <algorithm>

#include "indicators/indicator_records.h"
#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc::stochastics {

std::vector<double> rawStochastics(std::span<const TimeLineBody> bars, std::size_t width) {
    using window_math::SlidingExtremum;
    const auto highs = series_support::collectOrZero(bars, &TimeLineBody::highPrice);
    const auto lows = series_support::collectOrZero(bars, &TimeLineBody::lowPrice);
    SlidingExtremum highest(highs, width, SlidingExtremum::Kind::largest);
    SlidingExtremum lowest(lows, width, SlidingExtremum::Kind::smallest);
    std::vector<double> rsv;
    rsv.reserve(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double hhv = std::max(highest.push(i), 0.0);
        const double llv = std::min(lowest.push(i), kMinimumSentinel);
        const double c = bars[i].closePrice.value_or(0);
        rsv.push_back(hhv == llv ? 0.0 : (c - llv) / (hhv - llv) * 100);
    }
    return rsv;
}

}  // namespace fc::stochastics
