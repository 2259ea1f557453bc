#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "indicator_charts/indicator_series.h"
#include "indicators/pubu.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"

namespace fc {

// PUBU's records and chart series, and its chart data.
class PUBUChart {
public:
    PUBUChart() = delete;

    // Bars without a close are skipped. The line of period a has one entry per full window:
    // the window that starts at close k is drawn at x = k + a. The records are indexed by that
    // x: one record for each x at which every line has a value, holding those values. A period
    // not shorter than the bar count draws zeros. The bounds cover the closes only.
    static std::pair<RecordArray<PUBUBody>, std::shared_ptr<const PUBULineBody>> calculate(
        std::span<const TimeLineBody> bars, std::span<const int> periods);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, std::span<const int> periods,
                          RecordArray<PUBUBody>& records,
                          std::shared_ptr<const PUBULineBody>& line);

    // One line per period (at most 6) that has entries, coloured by its number in the line
    // palette; nothing without a holder. Only the number of periods is used.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const PUBULineBody* holder,
                                                                  std::span<const int> periods);
};

}  // namespace fc
