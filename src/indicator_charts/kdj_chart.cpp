#include "indicator_charts/kdj_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::shared_ptr<const KDJBody> KDJChart::calculate(std::span<const TimeLineBody> bars,
                                                   std::span<const int> params) {
    IndicatorValues v;
    if (!KDJ::values(BarColumns(bars), params, v)) return nullptr;
    auto body = std::make_shared<KDJBody>();
    body->k = entriesOf(v[0]);
    body->d = entriesOf(v[1]);
    body->j = entriesOf(v[2]);
    body->minValue = v.minValue;
    body->maxValue = v.maxValue;
    return body;
}

std::shared_ptr<const KDBody> KDChart::calculate(std::span<const TimeLineBody> bars,
                                                 std::span<const int> params) {
    IndicatorValues v;
    if (!KD::values(BarColumns(bars), params, v)) return nullptr;
    auto body = std::make_shared<KDBody>();
    body->k = entriesOf(v[0]);
    body->d = entriesOf(v[1]);
    body->minValue = v.minValue;
    body->maxValue = v.maxValue;
    return body;
}

std::shared_ptr<ui::chart::LineChartData> KDJChart::makeLineData(const KDJBody* body,
                                                                 ui::chart::CombinedChart& chart) {
    const KDJBody empty;
    const KDJBody& b = body ? *body : empty;
    auto data = indicator_chart_data::lineData(
        {indicator_chart_data::line(b.k, ChartColors::common1(), 0.5),
         indicator_chart_data::line(b.d, ChartColors::common9(), 0.5),
         indicator_chart_data::line(b.j, ChartColors::common3(), 0.5)});
    indicator_chart_data::setLabelCounts(chart, 3);
    indicator_chart_data::setLeftRange(chart, b.minValue, b.maxValue);
    return data;
}

std::shared_ptr<ui::chart::LineChartData> KDChart::makeLineData(const KDBody* body,
                                                                ui::chart::CombinedChart& chart) {
    const KDBody empty;
    const KDBody& b = body ? *body : empty;
    auto data = indicator_chart_data::lineData(
        {indicator_chart_data::line(b.k, ChartColors::common1(), 0.5),
         indicator_chart_data::line(b.d, ChartColors::common9(), 0.5)});
    indicator_chart_data::setLabelCounts(chart, 3);
    chart.rightAxis().enabled = false;
    chart.leftAxis().drawZeroLine = false;
    indicator_chart_data::setLeftRange(chart, b.minValue, b.maxValue);
    return data;
}

}  // namespace fc
