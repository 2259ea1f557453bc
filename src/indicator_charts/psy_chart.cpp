#include "indicator_charts/psy_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<std::vector<PSYBody>, std::shared_ptr<const PSYLineBody>> PSYChart::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> params) {
    IndicatorValues v;
    if (!PSY::values(BarColumns(bars), params, v)) return {};
    static constexpr std::optional<double> PSYBody::*kFields[] = {&PSYBody::psy, &PSYBody::ma};
    auto records =
        recordsOf(v, series_support::presentCount(bars, &TimeLineBody::closePrice), kFields);
    auto line = std::make_shared<PSYLineBody>();
    line->psy = entriesOf(v[0]);
    line->ma = entriesOf(v[1]);
    line->minValue = v.minValue;
    line->maxValue = v.maxValue;
    return {std::move(records), std::move(line)};
}

std::shared_ptr<ui::chart::LineChartData> PSYChart::makeLineData(const PSYLineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines(
        {{&holder->psy, ChartColors::common1()}, {&holder->ma, ChartColors::common2()}}, 1);
}

}  // namespace fc
