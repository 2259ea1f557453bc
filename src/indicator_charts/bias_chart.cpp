#include "indicator_charts/bias_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<std::vector<BIASBody>, std::shared_ptr<const BIASLineBody>> BIASChart::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> periods) {
    IndicatorValues v;
    BIAS::values(BarColumns(bars), periods, v);
    static constexpr std::optional<double> BIASBody::*kFields[] = {
        &BIASBody::bias1, &BIASBody::bias2, &BIASBody::bias3};
    auto records =
        recordsOf(v, series_support::presentCount(bars, &TimeLineBody::closePrice), kFields);
    auto line = std::make_shared<BIASLineBody>();
    for (std::size_t j = 0; j < std::min(v.lines.size(), BIASBody::kLines); ++j) {
        line->line(j) = entriesOf(v[j]);
    }
    line->minValue = v.minValue;
    line->maxValue = v.maxValue;
    return {std::move(records), std::move(line)};
}

std::shared_ptr<ui::chart::LineChartData> BIASChart::makeLineData(const BIASLineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines({{&holder->bias1, ChartColors::common1()},
                                                {&holder->bias2, ChartColors::common2()},
                                                {&holder->bias3, ChartColors::common3()}},
                                               1);
}

}  // namespace fc
