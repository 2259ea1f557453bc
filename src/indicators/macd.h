#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"
#include "ui/chart/combined_chart.h"

namespace fc {

// Moving-average convergence/divergence, for the K-line wave chart and the time-line sub chart.
class MACD {
public:
    MACD() = delete;

    // SHORT, LONG and M; used when fewer than three are given or one of them is below 1.
    static constexpr std::array<int, 3> kDefaultParams{12, 26, 9};

    // Every bar gets DIFF, DEA and a bar of (DIFF - DEA) x 2; the averages start at the first
    // close, DEA at 0. An absent close counts as 0. Always returns a record.
    static std::shared_ptr<const MACDBody> calculate(std::span<const TimeLineBody> bars,
                                                     std::span<const int> params);
    // The same values alone: the lines DIFF, DEA and the MACD bars, each at every bar.
    static void values(const BarColumns& bars, std::span<const int> params, IndicatorValues& out);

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
