#pragma once

#include <span>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"

namespace fc {

// Relative strength index with two lines, for the K-line wave chart and the time-line sub chart.
class RSI {
public:
    RSI() = delete;

    // The values of RSIChart::calculate alone: the line of each period at every bar; false where it
    // gives nothing.
    static bool values(const BarColumns& bars, std::span<const int> periods, IndicatorValues& out);
};

}  // namespace fc
