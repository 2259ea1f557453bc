#include "indicator_charts/dma_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<std::vector<DMABody>, std::shared_ptr<const DMALineBody>> DMAChart::calculate(
    std::span<const TimeLineBody> bars, int shortPeriod, int longPeriod, int m) {
    IndicatorValues v;
    DMA::values(BarColumns(bars), shortPeriod, longPeriod, m, v);
    static constexpr std::optional<double> DMABody::*kFields[] = {&DMABody::ddd, &DMABody::ama};
    auto records =
        recordsOf(v, series_support::presentCount(bars, &TimeLineBody::closePrice), kFields);
    auto line = std::make_shared<DMALineBody>();
    line->dif = entriesOf(v[0]);
    line->ama = entriesOf(v[1]);
    line->minValue = v.minValue;
    line->maxValue = v.maxValue;
    return {std::move(records), std::move(line)};
}

std::pair<std::vector<DMABody>, std::shared_ptr<const DMALineBody>> DMAChart::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> params) {
    if (params.size() < 3) params = DMA::kDefaultParams;
    return calculate(bars, params[0], params[1], params[2]);
}

std::shared_ptr<ui::chart::LineChartData> DMAChart::makeLineData(const DMALineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines(
        {{&holder->dif, ChartColors::common1()}, {&holder->ama, ChartColors::common2()}}, 1);
}

}  // namespace fc
