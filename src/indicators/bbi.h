#pragma once

#include <array>
#include <span>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"

namespace fc {

// Bull and bear index: the mean of four simple moving averages of the close.
class BBI {
public:
    BBI() = delete;

    // Used when fewer than four periods are given, or one of them is below 1.
    static constexpr std::array<int, 4> kDefaultPeriods{3, 6, 12, 24};
    // The values of BBIChart::calculate alone: one line, at the bars' indexes.
    static void values(const BarColumns& bars, std::span<const int> periods, IndicatorValues& out);
};

}  // namespace fc
