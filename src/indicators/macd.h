#pragma once

#include <array>
#include <span>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"

namespace fc {

// Moving-average convergence/divergence, for the K-line wave chart and the time-line sub chart.
class MACD {
public:
    MACD() = delete;

    // SHORT, LONG and M; used when fewer than three are given or one of them is below 1.
    static constexpr std::array<int, 3> kDefaultParams{12, 26, 9};
    // The values of MACDChart::calculate alone: the lines DIFF, DEA and the MACD bars, each at
    // every bar.
    static void values(const BarColumns& bars, std::span<const int> params, IndicatorValues& out);
};

}  // namespace fc
