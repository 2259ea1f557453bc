#include "indicator_charts/sar_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<std::vector<BarValue>, std::shared_ptr<const SARLineBody>> SARChart::calculate(
    std::span<const TimeLineBody> bars, double start, double step, double maximum) {
    IndicatorValues v;
    SAR::values(BarColumns(bars), start, step, maximum, v);
    const auto& sars = v[0];
    std::vector<BarValue> records(sars.size());
    auto line = std::make_shared<SARLineBody>();
    if (!sars.empty()) line->sar.reserve(sars.size() - 1);
    for (std::size_t i = 0; i < sars.size(); ++i) {
        records[i] = {sars.x(i), sars.y[i]};
        if (i == 0) continue;  // the first value starts the dots, it is not one
        // The dot takes the colour of the trend after the bar.
        const ChartEntry dot{sars.x(i), sars.y[i]};
        (v[1].y[i] != 0 ? line->riseSar : line->fallSar).push_back(dot);
        line->sar.push_back(dot);
    }
    line->minValue = v.minValue;
    line->maxValue = v.maxValue;
    return {std::move(records), std::move(line)};
}

std::pair<std::vector<BarValue>, std::shared_ptr<const SARLineBody>> SARChart::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> params) {
    if (params.size() < 3) params = SAR::kDefaultParams;
    return calculate(bars, params[0] / 100.0, params[1] / 100.0, params[2] / 100.0);
}

namespace {

std::shared_ptr<ui::chart::ScatterDataSet> dots(const ChartSeries& entries,
                                                const ui::Color& color) {
    auto set = std::make_shared<ui::chart::ScatterDataSet>(entries, "");
    set->drawValues = false;
    set->drawHorizontalHighlightIndicator = false;
    set->drawVerticalHighlightIndicator = false;
    set->highlightEnabled = false;
    set->setColor(color);
    set->shape = ui::chart::ScatterShape::circle;
    set->shapeSize = 3;
    return set;
}

}  // namespace

std::shared_ptr<ui::chart::ScatterChartData> SARChart::makeScatterData(const SARLineBody* holder) {
    if (!holder) return nullptr;
    auto data = std::make_shared<ui::chart::ScatterChartData>();
    if (!holder->riseSar.empty())
        data->addDataSet(dots(holder->riseSar, ChartColors::candleRise()));
    if (!holder->fallSar.empty())
        data->addDataSet(dots(holder->fallSar, ChartColors::candleFall()));
    return data;
}

}  // namespace fc
