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
        // The typical prices in the line's array; value k takes the place of price k after
        // price k + width - 1 is read.
        auto& line = out[0];
        double* const typical = line.fill(0, closes.size());
        for (std::size_t i = 0; i < closes.size(); ++i)
            typical[i] = (highs[i] + lows[i] + closes[i]) / 3;
        const auto windows = window_math::meanDeviations({typical, closes.size()}, *width);
        for (std::size_t k = 0; k < windows.size(); ++k) {
            const auto& w = windows[k];
            const std::size_t i = k + *width - 1;
            typical[k] = w.flat || w.deviation <= 0 ? kNoPoint
                                                    : (typical[i] - w.mean) / (w.deviation * 0.015);
        }
        line.y.resize(windows.size());
        line.setConsecutive(static_cast<double>(*width - 1));
        line.dropNoPoints();
    }
    series_support::foldLines(out, bounds);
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
