/*
 * Builds the volume bars of a chart and splits them into rising, falling and flat ones, so that
 * each group can have its own colour and fill. The K-line and time-line calculations differ only
 * in how the values are computed; both then go through the same splitting step. The chart data is
 * made from the finished body, which also supplies the bounds of the left axis.
 */
#include "indicator_charts/cjl_chart.h"

#include <algorithm>
#include <cstdint>

#include "chartstyle/chart_colors.h"
#include "chartstyle/chart_setup.h"
#include "indicator_charts/indicator_chart_data.h"

namespace fc {

namespace {

// Reads three parallel lines of v: 0 holds the volumes, 1 the direction of each bar and 2 the
// entries for indexs. The direction line must be at least as long as the volume line, as both are
// read with one index.
void volumeBars(const IndicatorValues& v, std::shared_ptr<const CJLBody>& kept) {
    CJLBody& body = reusedHolder(kept);
    fillEntries(body.volume, v[0]);
    fillEntries(body.indexs, v[2]);
    // A first pass counts the groups so that each list is reserved at its final size. Directions
    // 0.5, -0.2, 0 and 0.1 give two rises, one fall and 4 - 2 - 1 = 1 flat bar.
    std::size_t rises = 0, falls = 0;
    for (std::size_t i = 0; i < body.volume.size(); ++i) {
        rises += v[1].y[i] > 0 ? 1u : 0u;
        falls += v[1].y[i] < 0 ? 1u : 0u;
    }
    // The body may be a kept one and the pass below appends, so old bars have to go first.
    body.volumeRises.clear();
    body.volumeFalls.clear();
    body.volumeFlats.clear();
    reserveToWriteOver(body.volumeRises, rises);
    reserveToWriteOver(body.volumeFalls, falls);
    reserveToWriteOver(body.volumeFlats, body.volume.size() - rises - falls);
    for (std::size_t i = 0; i < body.volume.size(); ++i) {
        const double d = v[1].y[i];
        (d > 0   ? body.volumeRises
         : d < 0 ? body.volumeFalls
                 : body.volumeFlats)
            .push_back(body.volume[i]);
    }
    body.minValue = v.minValue;
    body.maxValue = v.maxValue;
}

}  // namespace

std::shared_ptr<const CJLBody> CJLChart::calculate(std::span<const TimeLineBody> bars) {
    return freshBody<CJLBody>(bars, [](auto& work, auto& out) { calculate(work, out); });
}

void CJLChart::calculate(IndicatorWorkspace& work, std::shared_ptr<const CJLBody>& body) {
    auto& v = work.values(IndicatorCalculator::cjl);
    CJL::values(work.bars, v);
    volumeBars(v, body);
}

std::shared_ptr<const CJLBody> CJLChart::calculateIntraday(std::span<const TimeLineBody> bars) {
    return freshBody<CJLBody>(bars, [](auto& work, auto& out) { calculateIntraday(work, out); });
}

void CJLChart::calculateIntraday(IndicatorWorkspace& work, std::shared_ptr<const CJLBody>& body) {
    auto& v = work.values(IndicatorCalculator::cjlIntraday);
    CJL::valuesIntraday(work.bars, v);
    volumeBars(v, body);
}

std::shared_ptr<ui::chart::BarChartData> CJLChart::makeChartData(const CJLBody* body,
                                                                 ui::chart::CombinedChart& chart,
                                                                 bool timeLine) {
    const CJLBody empty;
    const CJLBody& b = body ? *body : empty;
    auto data = std::make_shared<ui::chart::BarChartData>();
    if (!b.volumeRises.empty())
        data->addDataSet(
            makeBarDataSet(dataSetEntries(b.volumeRises), true, ChartColors::candleRise(), ""));
    if (!b.volumeFalls.empty()) {
        data->addDataSet(
            makeBarDataSet(dataSetEntries(b.volumeFalls), false,
                           timeLine ? ChartColors::lineFall() : ChartColors::candleFall(), ""));
    }
    if (!b.volumeFlats.empty()) {
        data->addDataSet(timeLine ? makeBarDataSet(dataSetEntries(b.volumeFlats), false,
                                                   ChartColors::common2(), "")
                                  : makeBarDataSet(dataSetEntries(b.volumeFlats), true,
                                                   ChartColors::candleRise(), ""));
    }
    indicator_chart_data::setLabelCounts(chart, 1);
    chart.leftAxis().setAxisMinimum(b.minValue);
    // The small factor leaves headroom above the tallest bar: a maximum of 5000 gives an axis up
    // to 5000.5.
    chart.leftAxis().setAxisMaximum(b.maxValue * 1.0001);
    return data;
}

}  // namespace fc
