/*
 * Writes the MA values of the bars to records and a line holder, and turns a filled holder into
 * coloured chart lines. The overload that takes bars wraps the workspace overload, so both get
 * their results the same way; makeLineData calculates nothing and reads what they left in the
 * holder.
 */
#include "indicator_charts/ma_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<RecordArray<MABody>, std::shared_ptr<const MALineBody>> MAChart::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> periods) {
    return freshResults<RecordArray<MABody>, MALineBody>(
        bars,
        [&](auto& work, auto& records, auto& line) { calculate(work, periods, records, line); });
}

void MAChart::calculate(IndicatorWorkspace& work, std::span<const int> periods,
                        RecordArray<MABody>& records, std::shared_ptr<const MALineBody>& line) {
    auto& v = work.values(IndicatorCalculator::ma);
    MA::values(work.bars, periods, v);
    writeAverageLines(v, work.bars.size(), kMALineFields, records, line);
}

std::shared_ptr<ui::chart::LineChartData> MAChart::makeLineData(const MALineBody* holder,
                                                                std::span<const int> periods) {
    if (!holder) return nullptr;
    std::vector<indicator_chart_data::ColoredLine> lines;
    // The colour follows the period's place and is set before empty lines are dropped: if the
    // second line is empty, the third still gets colour 3.
    for (std::size_t k = 0; k < std::min(periods.size(), MABody::kLines); ++k) {
        lines.push_back({&holder->line(k), ChartColors::common(static_cast<int>(k) + 1)});
    }
    return indicator_chart_data::nonEmptyLines(std::move(lines), 1);
}

}  // namespace fc
