#include "indicator_charts/cci_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<std::vector<CCIBody>, std::shared_ptr<const CCILineBody>> CCIChart::calculate(
    std::span<const TimeLineBody> bars, int n) {
    IndicatorValues v;
    CCI::values(BarColumns(bars), n, v);
    static constexpr std::optional<double> CCIBody::*kFields[] = {&CCIBody::cci};
    auto records =
        recordsOf(v, series_support::presentCount(bars, &TimeLineBody::closePrice), kFields);
    auto line = std::make_shared<CCILineBody>();
    line->cci = entriesOf(v[0]);
    line->minValue = v.minValue;
    line->maxValue = v.maxValue;
    return {std::move(records), std::move(line)};
}

std::shared_ptr<ui::chart::LineChartData> CCIChart::makeLineData(const CCILineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines({{&holder->cci, ChartColors::common1()}}, 1);
}

}  // namespace fc
