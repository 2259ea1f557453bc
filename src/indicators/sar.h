#pragma once

#include <array>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"

namespace fc {

// Parabolic stop-and-reverse: one dot per bar above or below the candles.
class SAR {
public:
    SAR() = delete;

    // The setting's N, STEP and MVALUE in hundredths; used when fewer than three are given.
    static constexpr std::array<int, 3> kDefaultParams{4, 2, 20};
    // The values of SARChart::calculate alone: line 0 the value at every bar from the second, line
    // 1 the trend after that bar (1 rising, 0 falling).
    static void values(const BarColumns& bars, double start, double step, double maximum,
                       IndicatorValues& out);
};

}  // namespace fc
