#pragma once

#include <span>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"

namespace fc {

// Psychological line: the share of rising closes among the last N moves, with a moving mean.
class PSY {
public:
    PSY() = delete;

    // The values of PSYChart::calculate alone: the lines PSY and its mean at the bars' indexes
    // among those with a close; false where it gives nothing.
    static bool values(const BarColumns& bars, std::span<const int> params, IndicatorValues& out);
};

}  // namespace fc
