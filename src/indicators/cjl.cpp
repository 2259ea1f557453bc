#include "indicators/cjl.h"

#include <algorithm>
#include <cstdint>

#include "chartstyle/chart_colors.h"
#include "chartstyle/chart_setup.h"
#include "indicators/indicator_chart_data.h"

namespace fc {

namespace {

template <class Direction>
std::shared_ptr<const CJLBody> volumeBars(std::span<const TimeLineBody> bars, Direction direction) {
    auto body = std::make_shared<CJLBody>();
    body->volume.reserve(bars.size());
    body->indexs.reserve(bars.size());
    std::int64_t largest = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const auto x = static_cast<double>(i);
        const std::int64_t volume = bars[i].volume.value_or(0);
        body->indexs.push_back({x, static_cast<double>(bars[i].count.value_or(0))});
        const BarEntry entry{x, static_cast<double>(volume)};
        const double d = direction(i);
        (d > 0   ? body->volumeRises
         : d < 0 ? body->volumeFalls
                 : body->volumeFlats)
            .push_back(entry);
        body->volume.push_back(entry);
        largest = std::max(largest, volume);
    }
    body->minValue = 0;
    body->maxValue = static_cast<double>(largest);
    return body;
}

}  // namespace

std::shared_ptr<const CJLBody> CJL::calculate(std::span<const TimeLineBody> bars) {
    return volumeBars(bars, [&](std::size_t i) {
        return bars[i].closePrice.value_or(0) - bars[i].openPrice.value_or(0);
    });
}

std::shared_ptr<const CJLBody> CJL::calculateIntraday(std::span<const TimeLineBody> bars) {
    return volumeBars(bars, [&](std::size_t i) {
        const double previous = i > 0 ? bars[i - 1].avgPrice.value_or(0) : 0.0;
        return bars[i].avgPrice.value_or(0) - previous;
    });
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
