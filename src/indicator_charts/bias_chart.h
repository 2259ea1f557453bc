#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "indicator_charts/indicator_series.h"
#include "indicators/bias.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"

namespace fc {

// BIAS's records and chart series, and its chart data.
class BIASChart {
public:
    BIASChart() = delete;

    // Closes are collected skipping absent ones; one record per close. The k-th period fills
    // `biasK` (later periods only widen the bounds). Nothing is computed when there are fewer
    // closes than the longest period. A window whose mean is 0 has no value.
    static std::pair<RecordArray<BIASBody>, std::shared_ptr<const BIASLineBody>> calculate(
        std::span<const TimeLineBody> bars, std::span<const int> periods);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, std::span<const int> periods,
                          RecordArray<BIASBody>& records,
                          std::shared_ptr<const BIASLineBody>& line);

    // The three BIAS lines, each when it has entries; nothing without a holder. The axis range
    // is set elsewhere.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const BIASLineBody* holder);
};

}  // namespace fc
