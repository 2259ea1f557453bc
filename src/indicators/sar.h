#pragma once

#include <array>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"

namespace fc {

// Parabolic stop-and-reverse: one dot per bar above or below the candles.
class SAR {
public:
    SAR() = delete;

    // The setting's N, STEP and MVALUE in hundredths; used when fewer than three are given.
    static constexpr std::array<int, 3> kDefaultParams{4, 2, 20};

    // Absent highs and lows count as 0. With n >= 2 bars there are n - 1 values: the starting
    // SAR, taken from bars 0 and 1, belongs to bar 1, and every later value to the next bar;
    // each carries its bar's x. Bars 0 and 1 get no dot. The holder is always made.
    static std::pair<std::vector<BarValue>, std::shared_ptr<const SARLineBody>> calculate(
        std::span<const TimeLineBody> bars, double start, double step, double maximum);
    // The same values alone: line 0 the value at every bar from the second, line 1 the trend
    // after that bar (1 rising, 0 falling).
    static void values(const BarColumns& bars, double start, double step, double maximum,
                       IndicatorValues& out);

    // The same from the setting's integer values N, STEP and MVALUE (each divided by 100).
    static std::pair<std::vector<BarValue>, std::shared_ptr<const SARLineBody>> calculate(
        std::span<const TimeLineBody> bars, std::span<const int> params);

    // Dots of 3 points, circles: the rising ones in the rising-candle colour, then the falling
    // ones in the falling-candle colour, each set only when it has dots; nothing without a
    // holder.
    static std::shared_ptr<ui::chart::ScatterChartData> makeScatterData(const SARLineBody* holder);
};

}  // namespace fc
