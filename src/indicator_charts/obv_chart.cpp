/*
 * Calculates the OBV series into a kept holder and turns that holder into a single chart line,
 * setting the axes on the way. The overload that takes bars runs the workspace overload through
 * freshBody.
 */
#include "indicator_charts/obv_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::shared_ptr<const OBVBody> OBVChart::calculate(std::span<const TimeLineBody> bars) {
    return freshBody<OBVBody>(bars, [&](auto& work, auto& out) { calculate(work, out); });
}

void OBVChart::calculate(IndicatorWorkspace& work, std::shared_ptr<const OBVBody>& kept) {
    auto& v = work.values(IndicatorCalculator::obv);
    if (!OBV::values(work.bars, v)) {
        // Lets go of the previous results, so that no line of an earlier run is left to draw.
        kept = nullptr;
        return;
    }
    OBVBody& body = reusedHolder(kept);
    fillEntries(body.obv, v[0]);
    body.minValue = v.minValue;
    body.maxValue = v.maxValue;
}

std::shared_ptr<ui::chart::LineChartData> OBVChart::makeLineData(const OBVBody* body,
                                                                 ui::chart::CombinedChart& chart) {
    // A holder can exist with an empty series, hence both tests. Returning here leaves the chart's
    // axes untouched.
    if (!body || body->obv.empty()) return nullptr;
    auto data = indicator_chart_data::lineData(
        {indicator_chart_data::line(body->obv, ChartColors::lineMain(), 0.5)});
    indicator_chart_data::setLabelCounts(chart, 1);
    indicator_chart_data::setLeftRange(chart, body->minValue, body->maxValue);
    return data;
}

}  // namespace fc
