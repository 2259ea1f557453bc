/*
 * Computes the BBI series of a run of bars and delivers it as plain records and as a line body
 * with its limits, from which `makeLineData` builds a chart with one line. The workspace overload
 * does the work; the other wraps it to return new results.
 */
#include "indicator_charts/bbi_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<RecordArray<BarValue>, std::shared_ptr<const BBILineBody>> BBIChart::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> periods) {
    return freshResults<RecordArray<BarValue>, BBILineBody>(
        bars,
        [&](auto& work, auto& records, auto& line) { calculate(work, periods, records, line); });
}

void BBIChart::calculate(IndicatorWorkspace& work, std::span<const int> periods,
                         RecordArray<BarValue>& records, std::shared_ptr<const BBILineBody>& kept) {
    // A reference, so `BBI::values` fills the workspace's own slot. Records and line are both
    // copied from `v[0]` and therefore hold the same points.
    auto& v = work.values(IndicatorCalculator::bbi);
    BBI::values(work.bars, periods, v);
    reserveToWriteOver(records, v[0].size());
    records.resize(v[0].size());
    for (std::size_t i = 0; i < records.size(); ++i) records[i] = {v[0].x(i), v[0].y[i]};
    BBILineBody& line = reusedHolder(kept);
    fillEntries(line.bbi, v[0]);
    line.minValue = v.minValue;
    line.maxValue = v.maxValue;
}

// A null holder gives null, so callers must check the result.
std::shared_ptr<ui::chart::LineChartData> BBIChart::makeLineData(const BBILineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines({{&holder->bbi, ChartColors::common1()}}, 1);
}

}  // namespace fc
