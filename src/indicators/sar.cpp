#include "indicators/sar.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicators/series_support.h"

namespace fc {

void SAR::values(const BarColumns& bars, double start, double step, double maximum,
                 IndicatorValues& out) {
    out.reset(2);
    auto bounds = series_support::sentinelBounds();
    const std::size_t n = bars.size();
    if (n >= 2) {
        auto high = [&](std::size_t i) { return bars.high[i]; };
        auto low = [&](std::size_t i) { return bars.low[i]; };
        // Point p is at bar p + 1.
        double* const sars = out[0].fill(1, n - 1);
        double* const trend = out[1].fill(1, n - 1);

        bool rising = high(0) <= high(1);
        double sar = rising ? high(0) : low(0);
        double ep = rising ? high(1) : low(1);
        double af = start;
        sars[0] = sar;
        trend[0] = rising ? 1 : 0;

        // Points p .. of a block are folded into the bounds once written.
        LineBounds sarBounds;
        std::size_t folded = 0;
        for (std::size_t i = 2; i < n; ++i) {
            if (i - 1 - folded == kFoldBlock) {
                sarBounds.add(sars + folded, kFoldBlock);
                folded += kFoldBlock;
            }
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
            sars[i - 1] = sar;
            trend[i - 1] = rising ? 1 : 0;
        }
        sarBounds.add(sars + folded, n - 1 - folded);
        bounds.fold(sarBounds);
    }
    bounds.setIn(out);
}

std::pair<std::vector<BarValue>, std::shared_ptr<const SARLineBody>> SAR::calculate(
    std::span<const TimeLineBody> bars, double start, double step, double maximum) {
    IndicatorValues v;
    values(BarColumns(bars), start, step, maximum, v);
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
