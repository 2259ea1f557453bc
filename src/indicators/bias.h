#pragma once

#include <map>
#include <span>
#include <vector>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"

namespace fc {

// Bias ratio: how far the close lies from its moving mean, in percent, for up to three periods.
class BIAS {
public:
    BIAS() = delete;

    // The values of BIASChart::calculate alone: one line per period (also beyond the three stored
    // ones), at the bars' indexes among those with a close.
    static void values(const BarColumns& bars, std::span<const int> periods, IndicatorValues& out);
};

// The BIAS series of each period over the closes: for a period L, element k is the value at
// close k + L - 1, or nothing where the window's mean is 0. A period below 1 or longer than
// the closes has an empty series.
std::map<int, std::vector<std::optional<double>>> biasCalculate(std::span<const double> closes,
                                                                std::span<const int> periods);

}  // namespace fc
