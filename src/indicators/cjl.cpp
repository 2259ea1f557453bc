#include "indicators/cjl.h"

#include <algorithm>
#include <cstdint>

#include "chartstyle/chart_colors.h"
#include "chartstyle/chart_setup.h"
#include "indicators/indicator_chart_data.h"

namespace fc {

namespace {

template <class Direction>
void volumeValues(const BarColumns& bars, Direction direction, IndicatorValues& out) {
    out.reset(3);
    const std::size_t n = bars.size();
    double* const volumes = out[0].fill(0, n);
    double* const directions = out[1].fill(0, n);
    double* const counts = out[2].fill(0, n);
    std::int64_t largest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t volume = bars.volume[i];
        volumes[i] = static_cast<double>(volume);
        const double d = direction(i);
        directions[i] = d > 0 ? 1 : d < 0 ? -1 : 0;
        counts[i] = static_cast<double>(bars.count[i]);
        largest = std::max(largest, volume);
    }
    out.minValue = 0;
    out.maxValue = static_cast<double>(largest);
}

std::shared_ptr<const CJLBody> volumeBars(const IndicatorValues& v) {
    auto body = std::make_shared<CJLBody>();
    body->volume = entriesOf<BarEntry>(v[0]);
    body->indexs = entriesOf(v[2]);
    for (std::size_t i = 0; i < body->volume.size(); ++i) {
        const double d = v[1].y[i];
        (d > 0   ? body->volumeRises
         : d < 0 ? body->volumeFalls
                 : body->volumeFlats)
            .push_back(body->volume[i]);
    }
    body->minValue = v.minValue;
    body->maxValue = v.maxValue;
    return body;
}

}  // namespace

void CJL::values(const BarColumns& bars, IndicatorValues& out) {
    volumeValues(
        bars, [&](std::size_t i) { return bars.close[i] - bars.open[i]; }, out);
}

void CJL::valuesIntraday(const BarColumns& bars, IndicatorValues& out) {
    volumeValues(
        bars,
        [&](std::size_t i) {
            const double previous = i > 0 ? bars.avg[i - 1] : 0.0;
            return bars.avg[i] - previous;
        },
        out);
}

std::shared_ptr<const CJLBody> CJL::calculate(std::span<const TimeLineBody> bars) {
    IndicatorValues v;
    values(BarColumns(bars), v);
    return volumeBars(v);
}

std::shared_ptr<const CJLBody> CJL::calculateIntraday(std::span<const TimeLineBody> bars) {
    IndicatorValues v;
    valuesIntraday(BarColumns(bars), v);
    return volumeBars(v);
}

std::shared_ptr<ui::chart::BarChartData> CJL::makeChartData(const CJLBody* body,
                                                            ui::chart::CombinedChart& chart,
                                                            bool timeLine) {
    const CJLBody empty;
    const CJLBody& b = body ? *body : empty;
    auto data = std::make_shared<ui::chart::BarChartData>();
    if (!b.volumeRises.empty())
        data->addDataSet(makeBarDataSet(b.volumeRises, true, ChartColors::candleRise(), ""));
    if (!b.volumeFalls.empty()) {
        data->addDataSet(
            makeBarDataSet(b.volumeFalls, false,
                           timeLine ? ChartColors::lineFall() : ChartColors::candleFall(), ""));
    }
    if (!b.volumeFlats.empty()) {
        data->addDataSet(timeLine
                             ? makeBarDataSet(b.volumeFlats, false, ChartColors::common2(), "")
                             : makeBarDataSet(b.volumeFlats, true, ChartColors::candleRise(), ""));
    }
    indicator_chart_data::setLabelCounts(chart, 1);
    chart.leftAxis().setAxisMinimum(b.minValue);
    chart.leftAxis().setAxisMaximum(b.maxValue * 1.0001);
    return data;
}

}  // namespace fc
