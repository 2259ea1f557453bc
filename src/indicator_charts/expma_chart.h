#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "indicator_charts/indicator_series.h"
#include "indicators/expma.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"

namespace fc {

// EXPMA's records and chart series, and its chart data.
class EXPMAChart {
public:
    EXPMAChart() = delete;

    // One record per bar; each average starts at the first close and has no warm-up. A period
    // longer than the whole array gives zeros; an absent close counts as 0. No bars or no
    // periods give an empty array and no line holder.
    static std::pair<RecordArray<EXPMABody>, std::shared_ptr<const EXPMALineBody>> calculate(
        std::span<const TimeLineBody> bars, std::span<const int> periods);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, std::span<const int> periods,
                          RecordArray<EXPMABody>& records,
                          std::shared_ptr<const EXPMALineBody>& line);

    // One line per period (at most 8) that has entries, coloured by its number in the line
    // palette; nothing without a holder. Only the number of periods is used.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const EXPMALineBody* holder,
                                                                  std::span<const int> periods);
};

}  // namespace fc
