#include "indicators/sar.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<std::vector<BarValue>, std::shared_ptr<const SARLineBody>> SAR::calculate(
    std::span<const TimeLineBody> bars, double start, double step, double maximum) {
    auto line = std::make_shared<SARLineBody>();
    std::vector<BarValue> values;
    auto bounds = series_support::sentinelBounds();
    const std::size_t n = bars.size();
    if (n >= 2) {
        auto high = [&](std::size_t i) { return bars[i].highPrice.value_or(0); };
        auto low = [&](std::size_t i) { return bars[i].lowPrice.value_or(0); };
        values.reserve(n - 1);
        line->sar.reserve(n - 2);

        bool rising = high(0) <= high(1);
        double sar = rising ? high(0) : low(0);
        double ep = rising ? high(1) : low(1);
        double af = start;
        values.push_back({1, sar});
        bounds.fold(sar);

        for (std::size_t i = 2; i < n; ++i) {
            const double s = sar + af * (ep - sar);
            const double accelerated = std::min(af + step, maximum);
            const double h = high(i);
            const double l = low(i);
            if (rising) {
                const bool newHigh = h > ep;
                const double ep2 = newHigh ? h : ep;
                const double af2 = newHigh ? accelerated : af;
                if (l < s) {
                    sar = ep2;
                    rising = false;
                    ep = l;
                    af = start;
                } else {
                    sar = s;
                    ep = ep2;
                    af = af2;
                }
            } else {
                const bool newLow = l < ep;
                const double ep2 = newLow ? l : ep;
                const double af2 = newLow ? accelerated : af;
                if (h > s) {
                    sar = ep2;
                    rising = true;
                    ep = h;
                    af = start;
                } else {
                    sar = s;
                    ep = ep2;
                    af = af2;
                }
            }
            // The dot takes the colour of the trend after the bar.
            const ChartEntry dot{static_cast<double>(i), sar};
            (rising ? line->riseSar : line->fallSar).push_back(dot);
            line->sar.push_back(dot);
            values.push_back({static_cast<double>(i), sar});
            bounds.fold(sar);
        }
    }
    line->minValue = bounds.minValue;
    line->maxValue = bounds.maxValue;
    return {std::move(values), std::move(line)};
}

std::pair<std::vector<BarValue>, std::shared_ptr<const SARLineBody>> SAR::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> params) {
    if (params.size() < 3) params = kDefaultParams;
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

std::shared_ptr<ui::chart::ScatterChartData> SAR::makeScatterData(const SARLineBody* holder) {
    if (!holder) return nullptr;
    auto data = std::make_shared<ui::chart::ScatterChartData>();
    if (!holder->riseSar.empty())
        data->addDataSet(dots(holder->riseSar, ChartColors::candleRise()));
    if (!holder->fallSar.empty())
        data->addDataSet(dots(holder->fallSar, ChartColors::candleFall()));
    return data;
}

}  // namespace fc
