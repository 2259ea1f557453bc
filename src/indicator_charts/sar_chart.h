#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "indicator_charts/indicator_series.h"
#include "indicators/sar.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"

namespace fc {

// SAR's records and chart series, and its chart data.
class SARChart {
public:
    SARChart() = delete;

    // Absent highs and lows count as 0. With n >= 2 bars there are n - 1 values: the starting
    // SAR, taken from bars 0 and 1, belongs to bar 1, and every later value to the next bar;
    // each carries its bar's x. Bars 0 and 1 get no dot. The holder is always made.
    static std::pair<RecordArray<BarValue>, std::shared_ptr<const SARLineBody>> calculate(
        std::span<const TimeLineBody> bars, double start, double step, double maximum);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, double start, double step, double maximum,
                          RecordArray<BarValue>& records, std::shared_ptr<const SARLineBody>& line);

    // The same from the setting's integer values N, STEP and MVALUE (each divided by 100).
    static std::pair<RecordArray<BarValue>, std::shared_ptr<const SARLineBody>> calculate(
        std::span<const TimeLineBody> bars, std::span<const int> params);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, std::span<const int> params,
                          RecordArray<BarValue>& records, std::shared_ptr<const SARLineBody>& line);

    // Dots of 3 points, circles: the rising ones in the rising-candle colour, then the falling
    // ones in the falling-candle colour, each set only when it has dots; nothing without a
    // holder.
    static std::shared_ptr<ui::chart::ScatterChartData> makeScatterData(const SARLineBody* holder);
};

}  // namespace fc
