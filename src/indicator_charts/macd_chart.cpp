/*
 * Calculates the MACD lines and bars, splits the bars into rising and falling ones, and builds
 * line and bar data for a combined chart. Values go from the bars into the workspace's buffer and
 * from there into a holder, which makeChartData reads later, setting the chart's axes as well.
 */
#include "indicator_charts/macd_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "chartstyle/chart_setup.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::shared_ptr<const MACDBody> MACDChart::calculate(std::span<const TimeLineBody> bars,
                                                     std::span<const int> params) {
    return freshBody<MACDBody>(bars, [&](auto& work, auto& out) { calculate(work, params, out); });
}

void MACDChart::calculate(IndicatorWorkspace& work, std::span<const int> params,
                          std::shared_ptr<const MACDBody>& kept) {
    auto& v = work.values(IndicatorCalculator::macd);
    MACD::values(work.bars, params, v);
    MACDBody& body = reusedHolder(kept);
    // The order of v's lines is a contract with MACD::values: 0 is DIFF, 1 is DEA, 2 the bars.
    fillEntries(body.DIFF, v[0]);
    fillEntries(body.DEA, v[1]);
    fillEntries(body.MACD, v[2]);
    // Reads body.MACD, so it has to follow the fill above. The test is strict: a bar of 0.3 counts
    // as rising, one of exactly 0 does not.
    splitEntries(body.MACD, body.MACDRises, body.MACDFalls,
                 [](const BarEntry& entry) { return entry.y > 0; });
    body.minValue = v.minValue;
    body.maxValue = v.maxValue;
}

std::pair<std::shared_ptr<ui::chart::LineChartData>, std::shared_ptr<ui::chart::BarChartData>>
MACDChart::makeChartData(const MACDBody* body, ui::chart::CombinedChart& chart,
                         std::optional<bool> rightAxis, double barWidth) {
    // Takes the place of a missing body, so that the axes are set in that case too.
    const MACDBody empty;
    const MACDBody& b = body ? *body : empty;
    auto lines = indicator_chart_data::nonEmptyLines(
        {{&b.DIFF, ChartColors::lineMain()}, {&b.DEA, ChartColors::common4()}}, 0.5);
    auto bars = std::make_shared<ui::chart::BarChartData>();
    if (!b.MACDRises.empty())
        bars->addDataSet(
            makeBarDataSet(dataSetEntries(b.MACDRises), false, ChartColors::candleRise(), ""));
    if (!b.MACDFalls.empty())
        bars->addDataSet(
            makeBarDataSet(dataSetEntries(b.MACDFalls), false, ChartColors::candleFall(), ""));
    bars->barWidth = barWidth;

    // Tests whether a value was given, not the value itself: false switches the axis off, nullopt
    // leaves it as it was.
    if (rightAxis) chart.rightAxis().enabled = *rightAxis;
    indicator_chart_data::setLabelCounts(chart, 1);
    indicator_chart_data::setLeftRange(chart, b.minValue, b.maxValue);
    return {std::move(lines), std::move(bars)};
}

}  // namespace fc
