#pragma once

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"

namespace fc {

// On-balance volume: a running sum of volumes, added on a rising close and taken off on a
// falling one, starting at 0.
class OBV {
public:
    OBV() = delete;

    // The values of OBVChart::calculate alone: one line at every bar; false where it gives nothing.
    static bool values(const BarColumns& bars, IndicatorValues& out);
};

}  // namespace fc
