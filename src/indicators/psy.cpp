#include "indicators/psy.h"

#include "chartstyle/chart_colors.h"
#include "indicators/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<std::vector<PSYBody>, std::shared_ptr<const PSYLineBody>> PSY::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> params) {
    if (params.size() != 2) return {};
    const auto closes = series_support::collect(bars, &TimeLineBody::closePrice);
    const std::size_t m = closes.size();
    std::vector<PSYBody> records(m);
    auto line = std::make_shared<PSYLineBody>();
    auto bounds = series_support::sentinelBounds();

    const auto width = series_support::width(params[0]);
    if (width && m > *width) {
        // Moves: close k rose when it is above close k - 1 (k >= 1).
        auto rose = [&](std::size_t k) -> std::size_t { return closes[k] > closes[k - 1] ? 1 : 0; };
        std::vector<double> psy;
        psy.reserve(m - *width);
        std::size_t rises = 0;
        for (std::size_t k = 1; k < *width; ++k) rises += rose(k);
        for (std::size_t i = *width; i < m; ++i) {
            rises += rose(i);
            if (i > *width) rises -= rose(i - *width);
            psy.push_back(static_cast<double>(rises) / static_cast<double>(*width) * 100);
        }
        const auto means = series_support::trailingMeans(psy, params[1]);

        line->psy.reserve(psy.size());
        for (std::size_t j = 0; j < psy.size(); ++j) {
            const std::size_t position = *width + j;
            records[position].psy = psy[j];
            line->psy.push_back({static_cast<double>(position), psy[j]});
            bounds.fold(psy[j]);
        }
        line->ma.reserve(means.size());
        for (std::size_t j = 0; j < means.size(); ++j) {
            const std::size_t position = m - means.size() + j;
            records[position].ma = means[j];
            line->ma.push_back({static_cast<double>(position), means[j]});
            bounds.fold(means[j]);
        }
    }
    line->minValue = bounds.minValue;
    line->maxValue = bounds.maxValue;
    return {std::move(records), std::move(line)};
}

std::shared_ptr<ui::chart::LineChartData> PSY::makeLineData(const PSYLineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines(
        {{&holder->psy, ChartColors::common1()}, {&holder->ma, ChartColors::common2()}}, 1);
}

}  // namespace fc
