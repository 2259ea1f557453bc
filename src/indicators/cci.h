#pragma once

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"

namespace fc {

// Commodity channel index over the typical price (high + low + close) / 3.
class CCI {
public:
    CCI() = delete;

    // The values of CCIChart::calculate alone: one line at the bars' indexes among those with a
    // close.
    static void values(const BarColumns& bars, int n, IndicatorValues& out);
};

}  // namespace fc
