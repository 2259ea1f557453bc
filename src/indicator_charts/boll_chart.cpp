/*
 * Turns the three BOLL lines computed in a workspace into records and chart series, and pairs the
 * series with colours for drawing. The overloads that take setting values unpack them and pass
 * them on to those with separate parameters, and the overloads that take bars run the workspace
 * ones on fresh results. All the work is therefore done in one place.
 */
#include "indicator_charts/boll_chart.h"

#include <algorithm>
#include <cmath>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<RecordArray<BOLLBody>, std::shared_ptr<const BOLLLineBody>> BOLLChart::calculate(
    std::span<const TimeLineBody> bars, int n, int m, double p) {
    return freshResults<RecordArray<BOLLBody>, BOLLLineBody>(
        bars,
        [&](auto& work, auto& records, auto& line) { calculate(work, n, m, p, records, line); });
}

void BOLLChart::calculate(IndicatorWorkspace& work, int n, int m, double p,
                          RecordArray<BOLLBody>& records,
                          std::shared_ptr<const BOLLLineBody>& kept) {
    auto& v = work.values(IndicatorCalculator::boll);
    // Without values the kept results are dropped, because otherwise the records and lines of an
    // earlier run would still be shown. The null holder makes makeLineData return nothing.
    if (!BOLL::values(work.bars, n, m, p, v)) {
        records.clear();
        kept = nullptr;
        return;
    }
    reserveToWriteOver(records, v[0].size());
    records.resize(v[0].size());
    // One index reads all three lines, and x comes from the middle one, so the upper and lower
    // line must be at least as long as the middle line and aligned with it.
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i] = {v[0].x(i), v[0].y[i], v[1].y[i], v[2].y[i]};
    }
    BOLLLineBody& line = reusedHolder(kept);
    fillEntries(line.midEntry, v[0]);
    fillEntries(line.upperEntry, v[1]);
    fillEntries(line.lowerEntry, v[2]);
    line.minValue = v.minValue;
    line.maxValue = v.maxValue;
}

std::pair<RecordArray<BOLLBody>, std::shared_ptr<const BOLLLineBody>> BOLLChart::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> params) {
    // A short list is replaced as a whole: with only two values given, all three come from the
    // defaults.
    if (params.size() < 3) params = BOLL::kDefaultParams;
    return calculate(bars, params[0], params[1], static_cast<double>(params[2]));
}

void BOLLChart::calculate(IndicatorWorkspace& work, std::span<const int> params,
                          RecordArray<BOLLBody>& records,
                          std::shared_ptr<const BOLLLineBody>& line) {
    if (params.size() < 3) params = BOLL::kDefaultParams;
    calculate(work, params[0], params[1], static_cast<double>(params[2]), records, line);
}

std::shared_ptr<ui::chart::LineChartData> BOLLChart::makeLineData(const BOLLLineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines({{&holder->midEntry, ChartColors::common1()},
                                                {&holder->upperEntry, ChartColors::common9()},
                                                {&holder->lowerEntry, ChartColors::common3()}},
                                               1);
}

}  // namespace fc
