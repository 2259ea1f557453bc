#include "indicator_charts/pubu_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<std::vector<PUBUBody>, std::shared_ptr<const PUBULineBody>> PUBUChart::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> periods) {
    IndicatorValues v;
    PUBU::values(BarColumns(bars), periods, v);
    periods = periods.first(v.lines.size());
    const std::size_t m = series_support::presentCount(bars, &TimeLineBody::closePrice);

    auto line = std::make_shared<PUBULineBody>();
    bool everyPeriodHasWindows = true;
    std::size_t longest = 0;
    for (std::size_t j = 0; j < periods.size(); ++j) {
        if (v[j].empty()) {
            everyPeriodHasWindows = false;
            continue;
        }
        longest = std::max(longest, static_cast<std::size_t>(periods[j]));
        line->line(j) = entriesOf(v[j]);
    }
    line->minValue = v.minValue;
    line->maxValue = v.maxValue;

    std::vector<PUBUBody> records;
    if (periods.empty()) {
        records.resize(m);
        for (std::size_t k = 0; k < m; ++k) records[k].x = static_cast<double>(k);
    } else if (everyPeriodHasWindows) {
        // Every line has a value at x = longest .. m; the line of period a holds it at index x - a.
        records.resize(m - longest + 1);
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::size_t x = longest + i;
            records[i].x = static_cast<double>(x);
            for (std::size_t j = 0; j < periods.size(); ++j) {
                records[i].field(j) = v[j].y[x - static_cast<std::size_t>(periods[j])];
            }
        }
    }
    return {std::move(records), std::move(line)};
}

std::shared_ptr<ui::chart::LineChartData> PUBUChart::makeLineData(const PUBULineBody* holder,
                                                                  std::span<const int> periods) {
    if (!holder) return nullptr;
    std::vector<indicator_chart_data::ColoredLine> lines;
    for (std::size_t k = 0; k < std::min(periods.size(), PUBUBody::kLines); ++k) {
        lines.push_back({&holder->line(k), ChartColors::common(static_cast<int>(k) + 1)});
    }
    return indicator_chart_data::nonEmptyLines(std::move(lines), 1);
}

}  // namespace fc
