/*
 * Turns the two DMA lines computed in a workspace into one record per present close and two chart
 * series, and pairs the series with colours for drawing. Setting values are unpacked into the
 * short period, the long period and M before the calculation. The overloads that take bars run the
 * workspace ones on fresh results, so every path ends in the same writing code.
 */
#include "indicator_charts/dma_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<RecordArray<DMABody>, std::shared_ptr<const DMALineBody>> DMAChart::calculate(
    std::span<const TimeLineBody> bars, int shortPeriod, int longPeriod, int m) {
    return freshResults<RecordArray<DMABody>, DMALineBody>(
        bars, [&](auto& work, auto& records, auto& line) {
            calculate(work, shortPeriod, longPeriod, m, records, line);
        });
}

void DMAChart::calculate(IndicatorWorkspace& work, int shortPeriod, int longPeriod, int m,
                         RecordArray<DMABody>& records, std::shared_ptr<const DMALineBody>& kept) {
    auto& v = work.values(IndicatorCalculator::dma);
    DMA::values(work.bars, shortPeriod, longPeriod, m, v);
    static constexpr OptionalValue DMABody::*kFields[] = {&DMABody::ddd, &DMABody::ama};
    writeRecords(v, work.bars.presentCloses().size(), kFields, records);
    DMALineBody& line = reusedHolder(kept);
    fillEntries(line.dif, v[0]);
    fillEntries(line.ama, v[1]);
    line.minValue = v.minValue;
    line.maxValue = v.maxValue;
}

std::pair<RecordArray<DMABody>, std::shared_ptr<const DMALineBody>> DMAChart::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> params) {
    // Values are not mixed with defaults: a list of two is dropped and all three defaults are
    // used.
    if (params.size() < 3) params = DMA::kDefaultParams;
    return calculate(bars, params[0], params[1], params[2]);
}

void DMAChart::calculate(IndicatorWorkspace& work, std::span<const int> params,
                         RecordArray<DMABody>& records, std::shared_ptr<const DMALineBody>& line) {
    if (params.size() < 3) params = DMA::kDefaultParams;
    calculate(work, params[0], params[1], params[2], records, line);
}

std::shared_ptr<ui::chart::LineChartData> DMAChart::makeLineData(const DMALineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines(
        {{&holder->dif, ChartColors::common1()}, {&holder->ama, ChartColors::common2()}}, 1);
}

}  // namespace fc
