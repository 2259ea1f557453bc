/*
 * Computes CCI in a workspace and writes the result twice, as one record per present close and as
 * a chart line with its bounds. The overload that takes bars wraps the workspace overload, which
 * writes over results kept from an earlier run.
 */
#include "indicator_charts/cci_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<RecordArray<CCIBody>, std::shared_ptr<const CCILineBody>> CCIChart::calculate(
    std::span<const TimeLineBody> bars, int n) {
    return freshResults<RecordArray<CCIBody>, CCILineBody>(
        bars, [&](auto& work, auto& records, auto& line) { calculate(work, n, records, line); });
}

void CCIChart::calculate(IndicatorWorkspace& work, int n, RecordArray<CCIBody>& records,
                         std::shared_ptr<const CCILineBody>& kept) {
    auto& v = work.values(IndicatorCalculator::cci);
    CCI::values(work.bars, n, v);
    static constexpr OptionalValue CCIBody::*kFields[] = {&CCIBody::cci};
    // The count is that of the closes, not of the values, so closes before the first full window
    // have a record too and positions stay usable as indexes.
    writeRecords(v, work.bars.presentCloses().size(), kFields, records);
    CCILineBody& line = reusedHolder(kept);
    fillEntries(line.cci, v[0]);
    line.minValue = v.minValue;
    line.maxValue = v.maxValue;
}

std::shared_ptr<ui::chart::LineChartData> CCIChart::makeLineData(const CCILineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines({{&holder->cci, ChartColors::common1()}}, 1);
}

}  // namespace fc
