#include "indicators/dma.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicators/indicator_chart_data.h"
#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc {

std::pair<std::vector<DMABody>, std::shared_ptr<const DMALineBody>> DMA::calculate(
    std::span<const TimeLineBody> bars, int shortPeriod, int longPeriod, int m) {
    const auto closes = series_support::collect(bars, &TimeLineBody::closePrice);
    const std::size_t count = closes.size();
    std::vector<DMABody> records(count);
    auto line = std::make_shared<DMALineBody>();
    auto bounds = series_support::sentinelBounds();

    const auto shortWidth = series_support::width(shortPeriod);
    const auto longWidth = series_support::width(longPeriod);
    const std::size_t longest = std::max(shortWidth.value_or(0), longWidth.value_or(0));
    if (shortWidth && longWidth && count >= longest) {
        const auto shortMeans = window_math::windowMeans(closes, *shortWidth);
        const auto longMeans = window_math::windowMeans(closes, *longWidth);
        // Both means end on the same close.
        std::vector<double> dif;
        dif.reserve(count - longest + 1);
        for (std::size_t i = longest - 1; i < count; ++i) {
            dif.push_back(shortMeans[i + 1 - *shortWidth] - longMeans[i + 1 - *longWidth]);
        }
        const auto ama = series_support::trailingMeans(dif, m);

        line->dif.reserve(dif.size());
        for (std::size_t j = 0; j < dif.size(); ++j) {
            const std::size_t position = longest - 1 + j;
            records[position].ddd = dif[j];
            line->dif.push_back({static_cast<double>(position), dif[j]});
            bounds.fold(dif[j]);
        }
        line->ama.reserve(ama.size());
        for (std::size_t j = 0; j < ama.size(); ++j) {
            const std::size_t position = count - ama.size() + j;
            records[position].ama = ama[j];
            line->ama.push_back({static_cast<double>(position), ama[j]});
            bounds.fold(ama[j]);
        }
    }
    line->minValue = bounds.minValue;
    line->maxValue = bounds.maxValue;
    return {std::move(records), std::move(line)};
}

std::pair<std::vector<DMABody>, std::shared_ptr<const DMALineBody>> DMA::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> params) {
    if (params.size() < 3) params = kDefaultParams;
    return calculate(bars, params[0], params[1], params[2]);
}

std::shared_ptr<ui::chart::LineChartData> DMA::makeLineData(const DMALineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines(
        {{&holder->dif, ChartColors::common1()}, {&holder->ama, ChartColors::common2()}}, 1);
}

}  // namespace fc
