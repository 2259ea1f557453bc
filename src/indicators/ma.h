#pragma once

#include <span>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"

namespace fc {

// Up to eight simple moving averages of the close on the main K-line chart.
class MA {
public:
    MA() = delete;

    // The values of MAChart::calculate alone: line k (one per period) has a point at every bar.
    static void values(const BarColumns& bars, std::span<const int> periods, IndicatorValues& out);
};

}  // namespace fc
