#include "indicators/cci.h"

#include "chartstyle/chart_colors.h"
#include "indicators/indicator_chart_data.h"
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
        std::vector<double> typical(closes.size());
        for (std::size_t i = 0; i < closes.size(); ++i)
            typical[i] = (highs[i] + lows[i] + closes[i]) / 3;
        const auto windows = window_math::meanDeviations(typical, *width);
        out[0].reserve(windows.size());
        for (std::size_t k = 0; k < windows.size(); ++k) {
            const auto& w = windows[k];
            if (w.flat || w.deviation <= 0) continue;
            const std::size_t i = k + *width - 1;
            const double cci = (typical[i] - w.mean) / (w.deviation * 0.015);
            out[0].push(static_cast<double>(i), cci);
            bounds.fold(cci);
        }
    }
    out.minValue = bounds.minValue;
    out.maxValue = bounds.maxValue;
}

std::pair<std::vector<CCIBody>, std::shared_ptr<const CCILineBody>> CCI::calculate(
    std::span<const TimeLineBody> bars, int n) {
    IndicatorValues v;
    values(BarColumns(bars), n, v);
    static constexpr std::optional<double> CCIBody::*kFields[] = {&CCIBody::cci};
    auto records =
        recordsOf(v, series_support::presentCount(bars, &TimeLineBody::closePrice), kFields);
    auto line = std::make_shared<CCILineBody>();
    line->cci = entriesOf(v[0]);
    line->minValue = v.minValue;
    line->maxValue = v.maxValue;
    return {std::move(records), std::move(line)};
}

std::shared_ptr<ui::chart::LineChartData> CCI::makeLineData(const CCILineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines({{&holder->cci, ChartColors::common1()}}, 1);
}

}  // namespace fc
