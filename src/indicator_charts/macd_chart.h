#pragma once

#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "indicator_charts/indicator_series.h"
#include "indicators/macd.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"
#include "ui/chart/combined_chart.h"

namespace fc {

// MACD's records and chart series, and its chart data.
class MACDChart {
public:
    MACDChart() = delete;

    // Every bar gets DIFF, DEA and a bar of (DIFF - DEA) x 2; the averages start at the first
    // close, DEA at 0. An absent close counts as 0. Always returns a record.
    static std::shared_ptr<const MACDBody> calculate(std::span<const TimeLineBody> bars,
                                                     std::span<const int> params);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, std::span<const int> params,
                          std::shared_ptr<const MACDBody>& body);

    // DIFF and DEA lines (0.5 wide) and the rising and falling bars, each set only when it has
    // entries; the bars `barWidth` wide. Sets the chart's axes: one label each, the left axis
    // from minValue x 0.9999 to maxValue x 1.0001, and the right axis on or off when `rightAxis`
    // is given. Without a body everything counts as empty and both bounds as 0.
    static std::pair<std::shared_ptr<ui::chart::LineChartData>,
                     std::shared_ptr<ui::chart::BarChartData>>
    makeChartData(const MACDBody* body, ui::chart::CombinedChart& chart,
                  std::optional<bool> rightAxis, double barWidth);
};

}  // namespace fc
