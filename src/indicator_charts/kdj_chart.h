#pragma once

#include <memory>
#include <span>

#include "indicator_charts/indicator_series.h"
#include "indicators/kdj.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"
#include "ui/chart/combined_chart.h"

namespace fc {

// KDJ's records and chart series, and its chart data.
class KDJChart {
public:
    KDJChart() = delete;

    // Parameters N, M1, M2. Nothing unless exactly three are given, each at least 1. K and D
    // start at the first bar's RSV; J = 3K - 2D.
    static std::shared_ptr<const KDJBody> calculate(std::span<const TimeLineBody> bars,
                                                    std::span<const int> params);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, std::span<const int> params,
                          std::shared_ptr<const KDJBody>& body);

    // K, D and J lines, 0.5 wide, always made. Sets the chart's axes: three labels each, the
    // left axis from minValue x 0.9999 to maxValue x 1.0001 (0 .. 0 without a body).
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const KDJBody* body,
                                                                  ui::chart::CombinedChart& chart);
};

// KD's records and chart series, and its chart data.
class KDChart {
public:
    KDChart() = delete;

    // Parameters N and two more that are not used. Nothing unless exactly three are given and
    // N is at least 1.
    static std::shared_ptr<const KDBody> calculate(std::span<const TimeLineBody> bars,
                                                   std::span<const int> params);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, std::span<const int> params,
                          std::shared_ptr<const KDBody>& body);

    // K and D lines, 0.5 wide, always made. Sets the chart's axes: three labels each, the
    // right axis off, no zero line on the left one, which runs from minValue x 0.9999 to
    // maxValue x 1.0001 (0 .. 0 without a body).
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const KDBody* body,
                                                                  ui::chart::CombinedChart& chart);
};

}  // namespace fc
