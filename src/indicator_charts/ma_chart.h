#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "indicator_charts/indicator_series.h"
#include "indicators/ma.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"

namespace fc {

// MA's records and chart series, and its chart data.
class MAChart {
public:
    MAChart() = delete;

    // One record per bar; the k-th period fills the k-th line and field. Until a period's
    // window is full a bar gets the mean of all closes so far; a period longer than the whole
    // array gives zeros. An absent close counts as 0.
    static std::pair<RecordArray<MABody>, std::shared_ptr<const MALineBody>> calculate(
        std::span<const TimeLineBody> bars, std::span<const int> periods);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, std::span<const int> periods,
                          RecordArray<MABody>& records, std::shared_ptr<const MALineBody>& line);

    // One line per period (at most 8) that has entries, coloured by its number in the line
    // palette; nothing without a holder. Only the number of periods is used.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const MALineBody* holder,
                                                                  std::span<const int> periods);
};

}  // namespace fc
