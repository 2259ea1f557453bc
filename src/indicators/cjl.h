#pragma once

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"

namespace fc {

// Volume bars coloured by the bar's direction, for the K-line volume chart and the time-line
// sub chart.
class CJL {
public:
    CJL() = delete;

    // The values of CJLChart::calculate alone: the volume, the direction (1 rising, -1 falling, 0
    // flat) and the count of every bar.
    static void values(const BarColumns& bars, IndicatorValues& out);
    static void valuesIntraday(const BarColumns& bars, IndicatorValues& out);
};

}  // namespace fc
