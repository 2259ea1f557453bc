/*
 * Calculates the WR series for a single period n, keeps it as records and as a chart series, and
 * builds one line from the series. Both calculate overloads end in the workspace one, and
 * makeLineData reads only the holder it fills.
 */
#include "indicator_charts/wr_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<RecordArray<WRBody>, std::shared_ptr<const WRLineBody>> WRChart::calculate(
    std::span<const TimeLineBody> bars, int n) {
    return freshResults<RecordArray<WRBody>, WRLineBody>(
        bars, [&](auto& work, auto& records, auto& line) { calculate(work, n, records, line); });
}

void WRChart::calculate(IndicatorWorkspace& work, int n, RecordArray<WRBody>& records,
                        std::shared_ptr<const WRLineBody>& kept) {
    auto& v = work.values(IndicatorCalculator::wr);
    if (!WR::values(work.bars, n, v)) {
        // Clears both outputs, since they are kept between runs and would otherwise still show the
        // earlier result.
        records.clear();
        kept = nullptr;
        return;
    }
    // One field for one line: v[0] goes to wr.
    static constexpr OptionalValue WRBody::*kFields[] = {&WRBody::wr};
    // Records are counted by present closes, so a bar without a close gets none and a record's
    // index can differ from its bar's.
    writeRecords(v, work.bars.presentCloses().size(), kFields, records);
    WRLineBody& line = reusedHolder(kept);
    fillEntries(line.wr, v[0]);
    line.minValue = v.minValue;
    line.maxValue = v.maxValue;
}

std::shared_ptr<ui::chart::LineChartData> WRChart::makeLineData(const WRLineBody* holder) {
    if (!holder) return nullptr;
    // An empty series is left out of the data, so a holder does not guarantee a visible line.
    return indicator_chart_data::nonEmptyLines({{&holder->wr, ChartColors::common1()}}, 1);
}

}  // namespace fc
