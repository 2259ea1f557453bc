#pragma once

#include <span>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"

namespace fc {

// Up to six simple moving averages of the close over full windows, each drawn one position to
// the right of its window's last close (the "waterfall" lines of the main K-line chart).
class PUBU {
public:
    PUBU() = delete;

    // The values of PUBUChart::calculate alone: one line per period (at most six), each point at x
    // = its window's index among the closes + the period.
    static void values(const BarColumns& bars, std::span<const int> periods, IndicatorValues& out);
};

}  // namespace fc
