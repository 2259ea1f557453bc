/*
 * Calculates two RSI lines into a kept holder and turns them into chart lines, setting the axes as
 * well. Both calculate overloads share one path through the workspace. makeLineData can be called
 * without a holder and then still returns its two lines, without entries.
 */
#include "indicator_charts/rsi_chart.h"

#include <algorithm>
#include <cmath>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::shared_ptr<const RSIBody> RSIChart::calculate(std::span<const TimeLineBody> bars,
                                                   std::span<const int> periods) {
    return freshBody<RSIBody>(bars, [&](auto& work, auto& out) { calculate(work, periods, out); });
}

void RSIChart::calculate(IndicatorWorkspace& work, std::span<const int> periods,
                         std::shared_ptr<const RSIBody>& kept) {
    auto& v = work.values(IndicatorCalculator::rsi);
    if (!RSI::values(work.bars, periods, v)) {
        // A failed calculation clears the holder; makeLineData takes the null that results.
        kept = nullptr;
        return;
    }
    RSIBody& body = reusedHolder(kept);
    fillEntries(body.rsi7, v[0]);
    fillEntries(body.rsi14, v[1]);
    body.minValue = v.minValue;
    body.maxValue = v.maxValue;
}

std::shared_ptr<ui::chart::LineChartData> RSIChart::makeLineData(const RSIBody* body,
                                                                 ui::chart::CombinedChart& chart,
                                                                 std::optional<bool> rightAxis) {
    // An empty body replaces a missing one, so the label counts and the left range are set either
    // way and do not linger from an earlier chart.
    const RSIBody empty;
    const RSIBody& b = body ? *body : empty;
    // Uses lineData and not nonEmptyLines, so the result holds both lines even when they have no
    // entries.
    auto data = indicator_chart_data::lineData(
        {indicator_chart_data::line(b.rsi7, ChartColors::common1(), 0.5),
         indicator_chart_data::line(b.rsi14, ChartColors::common9(), 0.5)});
    indicator_chart_data::setLabelCounts(chart, 3);
    // Without a given value the right axis keeps its present state.
    if (rightAxis) chart.rightAxis().enabled = *rightAxis;
    indicator_chart_data::setLeftRange(chart, b.minValue, b.maxValue);
    return data;
}

}  // namespace fc
