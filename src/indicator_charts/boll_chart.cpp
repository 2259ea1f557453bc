#include "indicator_charts/boll_chart.h"

#include <algorithm>
#include <cmath>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<std::vector<BOLLBody>, std::shared_ptr<const BOLLLineBody>> BOLLChart::calculate(
    std::span<const TimeLineBody> bars, int n, int m, double p) {
    IndicatorValues v;
    if (!BOLL::values(BarColumns(bars), n, m, p, v)) return {};
    std::vector<BOLLBody> records(v[0].size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i] = {v[0].x(i), v[0].y[i], v[1].y[i], v[2].y[i]};
    }
    auto line = std::make_shared<BOLLLineBody>();
    line->midEntry = entriesOf(v[0]);
    line->upperEntry = entriesOf(v[1]);
    line->lowerEntry = entriesOf(v[2]);
    line->minValue = v.minValue;
    line->maxValue = v.maxValue;
    return {std::move(records), std::move(line)};
}

std::pair<std::vector<BOLLBody>, std::shared_ptr<const BOLLLineBody>> BOLLChart::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> params) {
    if (params.size() < 3) params = BOLL::kDefaultParams;
    return calculate(bars, params[0], params[1], static_cast<double>(params[2]));
}

std::shared_ptr<ui::chart::LineChartData> BOLLChart::makeLineData(const BOLLLineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines({{&holder->midEntry, ChartColors::common1()},
                                                {&holder->upperEntry, ChartColors::common9()},
                                                {&holder->lowerEntry, ChartColors::common3()}},
                                               1);
}

}  // namespace fc
