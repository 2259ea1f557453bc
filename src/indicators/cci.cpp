#include "indicators/cci.h"

#include "chartstyle/chart_colors.h"
#include "indicators/indicator_chart_data.h"
#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc {

std::pair<std::vector<CCIBody>, std::shared_ptr<const CCILineBody>> CCI::calculate(
    std::span<const TimeLineBody> bars, int n) {
    const auto highs = series_support::collect(bars, &TimeLineBody::highPrice);
    const auto lows = series_support::collect(bars, &TimeLineBody::lowPrice);
    const auto closes = series_support::collect(bars, &TimeLineBody::closePrice);
    std::vector<CCIBody> records(closes.size());
    auto line = std::make_shared<CCILineBody>();
    auto bounds = series_support::sentinelBounds();

    const auto width = series_support::width(n);
    if (width && highs.size() == closes.size() && lows.size() == closes.size() &&
        closes.size() >= *width) {
        std::vector<double> typical(closes.size());
        for (std::size_t i = 0; i < closes.size(); ++i)
            typical[i] = (highs[i] + lows[i] + closes[i]) / 3;
        const auto windows = window_math::meanDeviations(typical, *width);
        line->cci.reserve(windows.size());
        for (std::size_t k = 0; k < windows.size(); ++k) {
            const auto& w = windows[k];
            if (w.flat || w.deviation <= 0) continue;
            const std::size_t i = k + *width - 1;
            const double cci = (typical[i] - w.mean) / (w.deviation * 0.015);
            records[i].cci = cci;
            line->cci.push_back({static_cast<double>(i), cci});
            bounds.fold(cci);
        }
    }
    line->minValue = bounds.minValue;
    line->maxValue = bounds.maxValue;
    return {std::move(records), std::move(line)};
}

std::shared_ptr<ui::chart::LineChartData> CCI::makeLineData(const CCILineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines({{&holder->cci, ChartColors::common1()}}, 1);
}

}  // namespace fc
