#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"

namespace fc {

// Up to six simple moving averages of the close over full windows, each drawn one position to
// the right of its window's last close (the "waterfall" lines of the main K-line chart).
class PUBU {
public:
    PUBU() = delete;

    // Bars without a close are skipped. The line of period a has one entry per full window:
    // the window that starts at close k is drawn at x = k + a. The records are indexed by that
    // x: one record for each x at which every line has a value, holding those values. A period
    // not shorter than the bar count draws zeros. The bounds cover the closes only.
    static std::pair<std::vector<PUBUBody>, std::shared_ptr<const PUBULineBody>> calculate(
        std::span<const TimeLineBody> bars, std::span<const int> periods);
    // The same values alone: one line per period (at most six), each point at x = its window's
    // index among the closes + the period.
    static void values(const BarColumns& bars, std::span<const int> periods, IndicatorValues& out);

    // One line per period (at most 6) that has entries, coloured by its number in the line
    // palette; nothing without a holder. Only the number of periods is used.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const PUBULineBody* holder,
                                                                  std::span<const int> periods);
};

}  // namespace fc
