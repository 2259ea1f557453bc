/*
 * Computes the EXPMA averages in a workspace, writes one record per bar and one chart line per
 * average, and pairs the lines with colours for drawing. The overload that takes bars wraps the
 * workspace overload.
 */
#include "indicator_charts/expma_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<RecordArray<EXPMABody>, std::shared_ptr<const EXPMALineBody>> EXPMAChart::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> periods) {
    return freshResults<RecordArray<EXPMABody>, EXPMALineBody>(
        bars,
        [&](auto& work, auto& records, auto& line) { calculate(work, periods, records, line); });
}

void EXPMAChart::calculate(IndicatorWorkspace& work, std::span<const int> periods,
                           RecordArray<EXPMABody>& records,
                           std::shared_ptr<const EXPMALineBody>& line) {
    // Clearing both results keeps an earlier run's averages from staying on the chart.
    if (work.bars.empty() || periods.empty()) {
        records.clear();
        line = nullptr;
        return;
    }
    auto& v = work.values(IndicatorCalculator::expma);
    EXPMA::values(work.bars, periods, v);
    writeAverageLines(v, work.bars.size(), kEXPMALineFields, records, line);
}

std::shared_ptr<ui::chart::LineChartData> EXPMAChart::makeLineData(const EXPMALineBody* holder,
                                                                   std::span<const int> periods) {
    if (!holder) return nullptr;
    std::vector<indicator_chart_data::ColoredLine> lines;
    for (std::size_t k = 0; k < std::min(periods.size(), EXPMABody::kLines); ++k) {
        // The palette counts from 1, and the colour is fixed by the position in the period list
        // before empty lines are dropped. If the first line has no entries, the second still gets
        // colour 2.
        lines.push_back({&holder->line(k), ChartColors::common(static_cast<int>(k) + 1)});
    }
    return indicator_chart_data::nonEmptyLines(std::move(lines), 1);
}

}  // namespace fc
