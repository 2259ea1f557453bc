#include "indicators/wr.h"

#include "chartstyle/chart_colors.h"
#include "indicators/indicator_chart_data.h"
#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc {

std::pair<std::vector<WRBody>, std::shared_ptr<const WRLineBody>> WR::calculate(
    std::span<const TimeLineBody> bars, int n) {
    using window_math::SlidingExtremum;
    const auto highs = series_support::collect(bars, &TimeLineBody::highPrice);
    const auto lows = series_support::collect(bars, &TimeLineBody::lowPrice);
    const auto closes = series_support::collect(bars, &TimeLineBody::closePrice);
    const auto width = series_support::width(n);
    if (!width || closes.size() < *width) return {};

    std::vector<WRBody> records(closes.size());
    auto line = std::make_shared<WRLineBody>();
    auto bounds = series_support::sentinelBounds();
    if (highs.size() == closes.size() && lows.size() == closes.size()) {
        SlidingExtremum highest(highs, *width, SlidingExtremum::Kind::largest);
        SlidingExtremum lowest(lows, *width, SlidingExtremum::Kind::smallest);
        line->wr.reserve(closes.size() - *width + 1);
        for (std::size_t i = 0; i < closes.size(); ++i) {
            const double hhv = highest.push(i);
            const double llv = lowest.push(i);
            if (i + 1 < *width || hhv == llv) continue;
            // + 0.0 turns the -0 of a close at the high into 0.
            const double wr = (hhv - closes[i]) / (hhv - llv) * -100 + 0.0;
            records[i].wr = wr;
            line->wr.push_back({static_cast<double>(i), wr});
            bounds.fold(wr);
        }
    }
    line->minValue = bounds.minValue;
    line->maxValue = bounds.maxValue;
    return {std::move(records), std::move(line)};
}

std::shared_ptr<ui::chart::LineChartData> WR::makeLineData(const WRLineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines({{&holder->wr, ChartColors::common1()}}, 1);
}

}  // namespace fc
