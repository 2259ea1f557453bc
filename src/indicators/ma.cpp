#include "indicators/ma.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicators/indicator_chart_data.h"
#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc {

std::pair<std::vector<MABody>, std::shared_ptr<const MALineBody>> MA::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> periods) {
    const std::size_t n = bars.size();
    const auto closes = series_support::collectOrZero(bars, &TimeLineBody::closePrice);

    // An empty series stands for a period longer than the bars: zeros throughout.
    std::vector<std::vector<double>> series;
    series.reserve(periods.size());
    for (int p : periods) {
        if (p > 0 && n < static_cast<std::size_t>(p)) {
            series.emplace_back();
        } else {
            series.push_back(
                window_math::growingWindowMeans(closes, p > 0 ? static_cast<std::size_t>(p) : 0));
        }
    }

    auto line = std::make_shared<MALineBody>();
    const std::size_t lines = std::min(periods.size(), MABody::kLines);
    for (std::size_t k = 0; k < lines; ++k) line->line(k).reserve(n);
    auto bounds = series_support::sentinelBounds();
    std::vector<MABody> records(n);
    for (std::size_t j = 0; j < n; ++j) {
        bounds.fold(bars[j].avgPrice.value_or(0));
        bounds.fold(bars[j].openPrice.value_or(0));
        for (std::size_t k = 0; k < series.size(); ++k) {
            const double y = series[k].empty() ? 0.0 : series[k][j];
            bounds.fold(y);
            if (k < lines) {
                line->line(k).push_back({static_cast<double>(j), y});
                records[j].field(k) = y;
            }
        }
    }
    line->minValue = bounds.minValue;
    line->maxValue = bounds.maxValue;
    return {std::move(records), std::move(line)};
}

std::shared_ptr<ui::chart::LineChartData> MA::makeLineData(const MALineBody* holder,
                                                           std::span<const int> periods) {
    if (!holder) return nullptr;
    std::vector<indicator_chart_data::ColoredLine> lines;
    for (std::size_t k = 0; k < std::min(periods.size(), MABody::kLines); ++k) {
        lines.push_back({&holder->line(k), ChartColors::common(static_cast<int>(k) + 1)});
    }
    return indicator_chart_data::nonEmptyLines(std::move(lines), 1);
}

}  // namespace fc
