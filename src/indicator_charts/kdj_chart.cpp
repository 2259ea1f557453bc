/*
 * Calculates the KDJ and KD series from a workspace's bars and turns them into chart lines. Each
 * calculation first writes its values into the workspace's shared storage, then copies them with
 * their bounds into the body that the caller keeps. Drawing takes that body, or null when there
 * was no result, and also sets the chart's label counts and left axis.
 */
#include "indicator_charts/kdj_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::shared_ptr<const KDJBody> KDJChart::calculate(std::span<const TimeLineBody> bars,
                                                   std::span<const int> params) {
    return freshBody<KDJBody>(bars, [&](auto& work, auto& out) { calculate(work, params, out); });
}

void KDJChart::calculate(IndicatorWorkspace& work, std::span<const int> params,
                         std::shared_ptr<const KDJBody>& kept) {
    auto& v = work.values(IndicatorCalculator::kdj);
    if (!KDJ::values(work.bars, params, v)) {
        // Without values the caller's share is dropped, so a result from earlier bars does not
        // linger; makeLineData accepts the null.
        kept = nullptr;
        return;
    }
    KDJBody& body = reusedHolder(kept);
    // The values are read in the order k, d, j, while KDJBody declares d first, so the indexes
    // must not be matched to the declaration order.
    fillEntries(body.k, v[0]);
    fillEntries(body.d, v[1]);
    fillEntries(body.j, v[2]);
    body.minValue = v.minValue;
    body.maxValue = v.maxValue;
}

std::shared_ptr<const KDBody> KDChart::calculate(std::span<const TimeLineBody> bars,
                                                 std::span<const int> params) {
    return freshBody<KDBody>(bars, [&](auto& work, auto& out) { calculate(work, params, out); });
}

void KDChart::calculate(IndicatorWorkspace& work, std::span<const int> params,
                        std::shared_ptr<const KDBody>& kept) {
    auto& v = work.values(IndicatorCalculator::kd);
    if (!KD::values(work.bars, params, v)) {
        kept = nullptr;
        return;
    }
    KDBody& body = reusedHolder(kept);
    fillEntries(body.k, v[0]);
    fillEntries(body.d, v[1]);
    body.minValue = v.minValue;
    body.maxValue = v.maxValue;
}

std::shared_ptr<ui::chart::LineChartData> KDJChart::makeLineData(const KDJBody* body,
                                                                 ui::chart::CombinedChart& chart) {
    // Stands in for a null body, with empty lines and bounds of 0. It can be a local because line
    // copies the entries.
    const KDJBody empty;
    const KDJBody& b = body ? *body : empty;
    auto data = indicator_chart_data::lineData(
        {indicator_chart_data::line(b.k, ChartColors::common1(), 0.5),
         indicator_chart_data::line(b.d, ChartColors::common9(), 0.5),
         indicator_chart_data::line(b.j, ChartColors::common3(), 0.5)});
    indicator_chart_data::setLabelCounts(chart, 3);
    indicator_chart_data::setLeftRange(chart, b.minValue, b.maxValue);
    return data;
}

std::shared_ptr<ui::chart::LineChartData> KDChart::makeLineData(const KDBody* body,
                                                                ui::chart::CombinedChart& chart) {
    const KDBody empty;
    const KDBody& b = body ? *body : empty;
    auto data = indicator_chart_data::lineData(
        {indicator_chart_data::line(b.k, ChartColors::common1(), 0.5),
         indicator_chart_data::line(b.d, ChartColors::common9(), 0.5)});
    indicator_chart_data::setLabelCounts(chart, 3);
    // KDJChart::makeLineData leaves these two settings as it finds them; here they are set on
    // every call.
    chart.rightAxis().enabled = false;
    chart.leftAxis().drawZeroLine = false;
    indicator_chart_data::setLeftRange(chart, b.minValue, b.maxValue);
    return data;
}

}  // namespace fc
