#pragma once

#include <array>
#include <span>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"

namespace fc {

// Energy index: upward against downward force relative to the previous bar's middle price,
// with three moving means of it.
class CR {
public:
    CR() = delete;

    // The setting's N and three mean periods; used when fewer than four are given.
    static constexpr std::array<int, 4> kDefaultParams{26, 5, 10, 20};
    // The values of CRChart::calculate alone: the CR line, then one line per mean (also beyond the
    // three stored ones), at the bars' indexes among those with a close.
    static void values(const BarColumns& bars, int n, std::span<const int> maPeriods,
                       IndicatorValues& out);
};

}  // namespace fc
