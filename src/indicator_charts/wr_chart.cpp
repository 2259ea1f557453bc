#include "indicator_charts/wr_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<std::vector<WRBody>, std::shared_ptr<const WRLineBody>> WRChart::calculate(
    std::span<const TimeLineBody> bars, int n) {
    IndicatorValues v;
    if (!WR::values(BarColumns(bars), n, v)) return {};
    static constexpr std::optional<double> WRBody::*kFields[] = {&WRBody::wr};
    auto records =
        recordsOf(v, series_support::presentCount(bars, &TimeLineBody::closePrice), kFields);
    auto line = std::make_shared<WRLineBody>();
    line->wr = entriesOf(v[0]);
    line->minValue = v.minValue;
    line->maxValue = v.maxValue;
    return {std::move(records), std::move(line)};
}

std::shared_ptr<ui::chart::LineChartData> WRChart::makeLineData(const WRLineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines({{&holder->wr, ChartColors::common1()}}, 1);
}

}  // namespace fc
