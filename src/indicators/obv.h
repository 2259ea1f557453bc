#pragma once

#include <memory>
#include <span>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"
#include "ui/chart/combined_chart.h"

namespace fc {

// On-balance volume: a running sum of volumes, added on a rising close and taken off on a
// falling one, starting at 0.
class OBV {
public:
    OBV() = delete;

    // Nothing without bars. Closes skip absent values, volumes count absent as 0; the series
    // is empty when fewer than two closes remain or some bar lacks a close. The first bar's
    // volume never enters the sum.
    static std::shared_ptr<const OBVBody> calculate(std::span<const TimeLineBody> bars);
    // The same values alone: one line at every bar; false where calculate gives nothing.
    static bool values(const BarColumns& bars, IndicatorValues& out);

    // One line, 0.5 wide, in the main line colour; nothing without a body or entries. Sets the
    // chart's axes: one label each, the left axis from minValue x 0.9999 to maxValue x 1.0001.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const OBVBody* body,
                                                                  ui::chart::CombinedChart& chart);
};

}  // namespace fc
