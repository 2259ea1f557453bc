#pragma once

#include <memory>
#include <optional>
#include <span>

#include "indicator_charts/indicator_series.h"
#include "indicators/rsi.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"
#include "ui/chart/combined_chart.h"

namespace fc {

// RSI's records and chart series, and its chart data.
class RSIChart {
public:
    RSIChart() = delete;

    // `rsi7` is the line of the first period, `rsi14` that of the second; a missing period, or
    // one below 1, gives a line of zeros. Each line is smoothed on its own, so equal periods give
    // equal lines. The first bar is 0. Absent closes count as 0. Nothing without periods.
    static std::shared_ptr<const RSIBody> calculate(std::span<const TimeLineBody> bars,
                                                    std::span<const int> periods);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, std::span<const int> periods,
                          std::shared_ptr<const RSIBody>& body);

    // The two lines, 0.5 wide, always made. Sets the chart's axes: three labels each, the right
    // axis on or off when `rightAxis` is given, the left axis from minValue x 0.9999 to maxValue
    // x 1.0001 (0 .. 0 without a body).
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const RSIBody* body,
                                                                  ui::chart::CombinedChart& chart,
                                                                  std::optional<bool> rightAxis);
};

}  // namespace fc
