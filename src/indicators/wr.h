#pragma once

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"

namespace fc {

// Williams %R, negative: 0 at the window's highest high, -100 at its lowest low.
class WR {
public:
    WR() = delete;

    // The values of WRChart::calculate alone: one line at the bars' indexes among those with a
    // close; false where it gives nothing.
    static bool values(const BarColumns& bars, int n, IndicatorValues& out);
};

}  // namespace fc
