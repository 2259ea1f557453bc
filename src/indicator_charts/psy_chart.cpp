/*
 * Calculates PSY and its mean, keeps them both as records and as chart series, and builds the
 * lines from the series. The workspace overload does the work for both ways of calling;
 * makeLineData needs only the holder and touches no axes.
 */
#include "indicator_charts/psy_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<RecordArray<PSYBody>, std::shared_ptr<const PSYLineBody>> PSYChart::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> params) {
    return freshResults<RecordArray<PSYBody>, PSYLineBody>(
        bars,
        [&](auto& work, auto& records, auto& line) { calculate(work, params, records, line); });
}

void PSYChart::calculate(IndicatorWorkspace& work, std::span<const int> params,
                         RecordArray<PSYBody>& records, std::shared_ptr<const PSYLineBody>& kept) {
    auto& v = work.values(IndicatorCalculator::psy);
    if (!PSY::values(work.bars, params, v)) {
        // Both outputs are reset together, so the records and the holder describe the same run.
        records.clear();
        kept = nullptr;
        return;
    }
    // The fields stand in the order of v's lines: psy takes v[0], ma takes v[1].
    static constexpr OptionalValue PSYBody::*kFields[] = {&PSYBody::psy, &PSYBody::ma};
    // The count is that of the present closes, not of the bars: 10 bars of which 2 lack a close
    // give 8 records.
    writeRecords(v, work.bars.presentCloses().size(), kFields, records);
    PSYLineBody& line = reusedHolder(kept);
    fillEntries(line.psy, v[0]);
    fillEntries(line.ma, v[1]);
    line.minValue = v.minValue;
    line.maxValue = v.maxValue;
}

std::shared_ptr<ui::chart::LineChartData> PSYChart::makeLineData(const PSYLineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines(
        {{&holder->psy, ChartColors::common1()}, {&holder->ma, ChartColors::common2()}}, 1);
}

}  // namespace fc
