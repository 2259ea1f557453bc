#pragma once

#include <array>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"

namespace fc {

// Bollinger band: the mean of the last N closes with bands P standard deviations away, the
// deviation taken over the last M closes from that mean.
class BOLL {
public:
    BOLL() = delete;

    // The setting's N, M and P; used when fewer than three are given.
    static constexpr std::array<int, 3> kDefaultParams{26, 26, 2};
    // The values of BOLLChart::calculate alone: the lines mid, upper and lower at the bars' indexes
    // among those with a close; false where it gives no line holder.
    static bool values(const BarColumns& bars, int n, int m, double p, IndicatorValues& out);
};

}  // namespace fc
