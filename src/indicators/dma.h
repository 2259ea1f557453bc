#pragma once

#include <array>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"

namespace fc {

// Difference of moving averages: the short mean of the close minus the long one (DIF), with a
// moving mean of DIF (AMA).
class DMA {
public:
    DMA() = delete;

    // The setting's SHORT, LONG and M; used when fewer than three are given.
    static constexpr std::array<int, 3> kDefaultParams{10, 50, 10};
    // The values of DMAChart::calculate alone: the lines DIF and AMA at the bars' indexes among
    // those with a close.
    static void values(const BarColumns& bars, int shortPeriod, int longPeriod, int m,
                       IndicatorValues& out);
};

}  // namespace fc
