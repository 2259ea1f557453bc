#pragma once

#include <memory>
#include <span>

#include "indicator_charts/indicator_series.h"
#include "indicators/obv.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"
#include "ui/chart/combined_chart.h"

namespace fc {

// OBV's records and chart series, and its chart data.
class OBVChart {
public:
    OBVChart() = delete;

    // Nothing without bars. Closes skip absent values, volumes count absent as 0; the series
    // is empty when fewer than two closes remain or some bar lacks a close. The first bar's
    // volume never enters the sum.
    static std::shared_ptr<const OBVBody> calculate(std::span<const TimeLineBody> bars);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, std::shared_ptr<const OBVBody>& body);

    // One line, 0.5 wide, in the main line colour; nothing without a body or entries. Sets the
    // chart's axes: one label each, the left axis from minValue x 0.9999 to maxValue x 1.0001.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const OBVBody* body,
                                                                  ui::chart::CombinedChart& chart);
};

}  // namespace fc
