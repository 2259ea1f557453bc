#pragma once

#include <memory>
#include <span>

#include "indicator_charts/indicator_series.h"
#include "indicators/cjl.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"
#include "ui/chart/combined_chart.h"

namespace fc {

// CJL's records and chart series, and its chart data.
class CJLChart {
public:
    CJLChart() = delete;

    // K-line bars: the direction is close - open. Absent numbers count as 0.
    static std::shared_ptr<const CJLBody> calculate(std::span<const TimeLineBody> bars);
    // The same over the workspace's bars, written over the kept body (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, std::shared_ptr<const CJLBody>& body);

    // Time-line points: the direction is the change of the average price from the point before
    // (0 before the first point).
    static std::shared_ptr<const CJLBody> calculateIntraday(std::span<const TimeLineBody> bars);
    // The same over the workspace's bars, written over the kept body.
    static void calculateIntraday(IndicatorWorkspace& work, std::shared_ptr<const CJLBody>& body);

    // Rising, falling and flat bars, each set only when it has bars. On the K-line rising and
    // flat bars are hollow in the rising-candle colour and falling ones filled in the
    // falling-candle colour; on the time line falling bars are filled in the falling-line colour
    // and flat ones in the second palette colour. Sets the chart's axes: one label each, the left
    // axis from minValue to maxValue x 1.0001. Without a body everything counts as empty and both
    // bounds as 0.
    static std::shared_ptr<ui::chart::BarChartData> makeChartData(const CJLBody* body,
                                                                  ui::chart::CombinedChart& chart,
                                                                  bool timeLine);
};

}  // namespace fc
