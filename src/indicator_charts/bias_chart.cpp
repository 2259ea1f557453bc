/*
 * Turns the BIAS values computed in a workspace into one record per present close and up to three
 * chart lines, then pairs those lines with colours for drawing. The overload that takes bars runs
 * the workspace overload on fresh results, so both produce the same output. The drawing step reads
 * only the line holder, so a calculation has to fill it first.
 */
#include "indicator_charts/bias_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<RecordArray<BIASBody>, std::shared_ptr<const BIASLineBody>> BIASChart::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> periods) {
    return freshResults<RecordArray<BIASBody>, BIASLineBody>(
        bars,
        [&](auto& work, auto& records, auto& line) { calculate(work, periods, records, line); });
}

void BIASChart::calculate(IndicatorWorkspace& work, std::span<const int> periods,
                          RecordArray<BIASBody>& records,
                          std::shared_ptr<const BIASLineBody>& kept) {
    auto& v = work.values(IndicatorCalculator::bias);
    BIAS::values(work.bars, periods, v);
    static constexpr OptionalValue BIASBody::*kFields[] = {&BIASBody::bias1, &BIASBody::bias2,
                                                           &BIASBody::bias3};
    writeRecords(v, work.bars.presentCloses().size(), kFields, records);
    BIASLineBody& line = reusedHolder(kept);
    for (std::size_t j = 0; j < BIASBody::kLines; ++j) {
        if (j < v.lines.size()) {
            fillEntries(line.line(j), v[j]);
        } else {
            line.line(j).clear();
        }
    }
    line.minValue = v.minValue;
    line.maxValue = v.maxValue;
}

std::shared_ptr<ui::chart::LineChartData> BIASChart::makeLineData(const BIASLineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines({{&holder->bias1, ChartColors::common1()},
                                                {&holder->bias2, ChartColors::common2()},
                                                {&holder->bias3, ChartColors::common3()}},
                                               1);
}

}  // namespace fc
