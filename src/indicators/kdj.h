#pragma once

#include <span>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"

namespace fc {

// Stochastic oscillator with K, D and J lines for the K-line wave chart.
class KDJ {
public:
    KDJ() = delete;

    // The values of KDJChart::calculate alone: the lines K, D and J at every bar; false where it
    // gives nothing.
    static bool values(const BarColumns& bars, std::span<const int> params, IndicatorValues& out);
};

// Stochastic oscillator with K and D lines and fixed smoothing, for the time-line sub chart.
class KD {
public:
    KD() = delete;

    // The values of KDChart::calculate alone: the lines K and D at every bar; false where it gives
    // nothing.
    static bool values(const BarColumns& bars, std::span<const int> params, IndicatorValues& out);
};

}  // namespace fc
