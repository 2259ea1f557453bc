#include "indicator_charts/macd_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "chartstyle/chart_setup.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::shared_ptr<const MACDBody> MACDChart::calculate(std::span<const TimeLineBody> bars,
                                                     std::span<const int> params) {
    IndicatorValues v;
    MACD::values(BarColumns(bars), params, v);
    auto body = std::make_shared<MACDBody>();
    body->DIFF = entriesOf(v[0]);
    body->DEA = entriesOf(v[1]);
    body->MACD = entriesOf<BarEntry>(v[2]);
    for (const auto& entry : body->MACD) {
        (entry.y > 0 ? body->MACDRises : body->MACDFalls).push_back(entry);
    }
    body->minValue = v.minValue;
    body->maxValue = v.maxValue;
    return body;
}

std::pair<std::shared_ptr<ui::chart::LineChartData>, std::shared_ptr<ui::chart::BarChartData>>
MACDChart::makeChartData(const MACDBody* body, ui::chart::CombinedChart& chart,
                         std::optional<bool> rightAxis, double barWidth) {
    const MACDBody empty;
    const MACDBody& b = body ? *body : empty;
    auto lines = indicator_chart_data::nonEmptyLines(
        {{&b.DIFF, ChartColors::lineMain()}, {&b.DEA, ChartColors::common4()}}, 0.5);
    auto bars = std::make_shared<ui::chart::BarChartData>();
    if (!b.MACDRises.empty())
        bars->addDataSet(makeBarDataSet(b.MACDRises, false, ChartColors::candleRise(), ""));
    if (!b.MACDFalls.empty())
        bars->addDataSet(makeBarDataSet(b.MACDFalls, false, ChartColors::candleFall(), ""));
    bars->barWidth = barWidth;

    if (rightAxis) chart.rightAxis().enabled = *rightAxis;
    indicator_chart_data::setLabelCounts(chart, 1);
    indicator_chart_data::setLeftRange(chart, b.minValue, b.maxValue);
    return {std::move(lines), std::move(bars)};
}

}  // namespace fc
