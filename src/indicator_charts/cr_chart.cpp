/*
 * Turns CR and its means, computed in a workspace, into one record per present close and up to
 * four chart lines, and pairs the lines with colours for drawing. The overloads that take setting
 * values split them into N and the mean periods and pass them on. The overloads that take bars run
 * the workspace ones on fresh results, so one function does all the writing.
 */
#include "indicator_charts/cr_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<RecordArray<CRBody>, std::shared_ptr<const CRLineBody>> CRChart::calculate(
    std::span<const TimeLineBody> bars, int n, std::span<const int> maPeriods) {
    return freshResults<RecordArray<CRBody>, CRLineBody>(
        bars, [&](auto& work, auto& records, auto& line) {
            calculate(work, n, maPeriods, records, line);
        });
}

void CRChart::calculate(IndicatorWorkspace& work, int n, std::span<const int> maPeriods,
                        RecordArray<CRBody>& records, std::shared_ptr<const CRLineBody>& kept) {
    auto& v = work.values(IndicatorCalculator::cr);
    CR::values(work.bars, n, maPeriods, v);
    static constexpr OptionalValue CRBody::*kFields[] = {&CRBody::cr, &CRBody::ma1, &CRBody::ma2,
                                                         &CRBody::ma3};
    writeRecords(v, work.bars.presentCloses().size(), kFields, records);
    CRLineBody& line = reusedHolder(kept);
    // The order must match that of the value lines and of kFields. The CR line itself goes into
    // the holder's psy member, and makeLineData reads it from there.
    ChartSeries CRLineBody::*const lines[] = {&CRLineBody::psy, &CRLineBody::ma1, &CRLineBody::ma2,
                                              &CRLineBody::ma3};
    // A kept holder may still have lines of an earlier run, so those without values now are
    // cleared: if v has three lines, ma3 is emptied.
    for (std::size_t k = 0; k < std::size(lines); ++k) {
        if (k < v.lines.size()) {
            fillEntries(line.*lines[k], v[k]);
        } else {
            (line.*lines[k]).clear();
        }
    }
    line.minValue = v.minValue;
    line.maxValue = v.maxValue;
}

std::pair<RecordArray<CRBody>, std::shared_ptr<const CRLineBody>> CRChart::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> params) {
    // A list with fewer than four values is replaced as a whole, which also keeps the subspan
    // below within its bounds.
    if (params.size() < 4) params = CR::kDefaultParams;
    // For the values 26, 5, 10 and 20, N is 26 and the mean periods are 5, 10 and 20. A fifth
    // value would be ignored.
    return calculate(bars, params[0], params.subspan(1, 3));
}

void CRChart::calculate(IndicatorWorkspace& work, std::span<const int> params,
                        RecordArray<CRBody>& records, std::shared_ptr<const CRLineBody>& line) {
    if (params.size() < 4) params = CR::kDefaultParams;
    calculate(work, params[0], params.subspan(1, 3), records, line);
}

std::shared_ptr<ui::chart::LineChartData> CRChart::makeLineData(const CRLineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines({{&holder->psy, ChartColors::common1()},
                                                {&holder->ma1, ChartColors::common2()},
                                                {&holder->ma2, ChartColors::common3()},
                                                {&holder->ma3, ChartColors::common4()}},
                                               1);
}

}  // namespace fc
