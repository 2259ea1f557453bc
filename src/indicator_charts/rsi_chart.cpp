#include "indicator_charts/rsi_chart.h"

#include <algorithm>
#include <cmath>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::shared_ptr<const RSIBody> RSIChart::calculate(std::span<const TimeLineBody> bars,
                                                   std::span<const int> periods) {
    IndicatorValues v;
    if (!RSI::values(BarColumns(bars), periods, v)) return nullptr;
    auto body = std::make_shared<RSIBody>();
    body->rsi7 = entriesOf(v[0]);
    body->rsi14 = entriesOf(v[1]);
    body->minValue = v.minValue;
    body->maxValue = v.maxValue;
    return body;
}

std::shared_ptr<ui::chart::LineChartData> RSIChart::makeLineData(const RSIBody* body,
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
