#include "indicator_charts/cr_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<std::vector<CRBody>, std::shared_ptr<const CRLineBody>> CRChart::calculate(
    std::span<const TimeLineBody> bars, int n, std::span<const int> maPeriods) {
    IndicatorValues v;
    CR::values(BarColumns(bars), n, maPeriods, v);
    static constexpr std::optional<double> CRBody::*kFields[] = {&CRBody::cr, &CRBody::ma1,
                                                                 &CRBody::ma2, &CRBody::ma3};
    auto records =
        recordsOf(v, series_support::presentCount(bars, &TimeLineBody::closePrice), kFields);
    auto line = std::make_shared<CRLineBody>();
    ChartSeries CRLineBody::*const lines[] = {&CRLineBody::psy, &CRLineBody::ma1, &CRLineBody::ma2,
                                              &CRLineBody::ma3};
    for (std::size_t k = 0; k < std::min(std::size(lines), v.lines.size()); ++k) {
        (*line).*lines[k] = entriesOf(v[k]);
    }
    line->minValue = v.minValue;
    line->maxValue = v.maxValue;
    return {std::move(records), std::move(line)};
}

std::pair<std::vector<CRBody>, std::shared_ptr<const CRLineBody>> CRChart::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> params) {
    if (params.size() < 4) params = CR::kDefaultParams;
    return calculate(bars, params[0], params.subspan(1, 3));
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
