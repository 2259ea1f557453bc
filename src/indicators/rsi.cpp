#include "indicators/rsi.h"

#include <algorithm>
#include <cmath>

#include "chartstyle/chart_colors.h"
#include "indicators/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

namespace {

void fillLine(IndicatorLine& line, std::span<const double> closes, std::optional<int> period) {
    double* const values = line.fill(0, closes.size());
    double smoothedGain = 0;
    double smoothedMove = 0;
    for (std::size_t i = 0; i < closes.size(); ++i) {
        double value = 0;
        if (i > 0 && period && *period >= 1) {
            const double n = *period;
            const double move = closes[i] - closes[i - 1];
            smoothedGain = (std::max(move, 0.0) + smoothedGain * (n - 1)) / n;
            smoothedMove = (std::abs(move) + smoothedMove * (n - 1)) / n;
            value = smoothedMove != 0 ? smoothedGain / smoothedMove * 100 : 0;
        }
        values[i] = value;
    }
}

}  // namespace

bool RSI::values(const BarColumns& bars, std::span<const int> periods, IndicatorValues& out) {
    out.reset(2);
    if (periods.empty()) return false;
    const auto closes = std::span<const double>(bars.close);
    fillLine(out[0], closes, periods[0]);
    fillLine(out[1], closes, periods.size() > 1 ? std::optional(periods[1]) : std::nullopt);
    series_support::foldLines(out, series_support::sentinelBounds());
    return true;
}

std::shared_ptr<const RSIBody> RSI::calculate(std::span<const TimeLineBody> bars,
                                              std::span<const int> periods) {
    IndicatorValues v;
    if (!values(BarColumns(bars), periods, v)) return nullptr;
    auto body = std::make_shared<RSIBody>();
    body->rsi7 = entriesOf(v[0]);
    body->rsi14 = entriesOf(v[1]);
    body->minValue = v.minValue;
    body->maxValue = v.maxValue;
    return body;
}

std::shared_ptr<ui::chart::LineChartData> RSI::makeLineData(const RSIBody* body,
                                                            ui::chart::CombinedChart& chart,
                                                            std::optional<bool> rightAxis) {
    const RSIBody empty;
    const RSIBody& b = body ? *body : empty;
    auto data = indicator_chart_data::lineData(
        {indicator_chart_data::line(b.rsi7, ChartColors::common1(), 0.5),
         indicator_chart_data::line(b.rsi14, ChartColors::common9(), 0.5)});
    indicator_chart_data::setLabelCounts(chart, 3);
    if (rightAxis) chart.rightAxis().enabled = *rightAxis;
    indicator_chart_data::setLeftRange(chart, b.minValue, b.maxValue);
    return data;
}

}  // namespace fc
