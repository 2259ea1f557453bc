#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "indicator_charts/indicator_series.h"
#include "indicators/cr.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"

namespace fc {

// CR's records and chart series, and its chart data.
class CRChart {
public:
    CRChart() = delete;

    // Highs, lows and closes are collected skipping absent values; one record per close. CR is
    // the ratio itself (1 for a balanced window), 0 for a window without downward force, from
    // the close after the N-th on. The mean of list entry k fills `ma(k+1)` and starts with the
    // second CR value; entries after the third only widen the bounds.
    static std::pair<RecordArray<CRBody>, std::shared_ptr<const CRLineBody>> calculate(
        std::span<const TimeLineBody> bars, int n, std::span<const int> maPeriods);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, int n, std::span<const int> maPeriods,
                          RecordArray<CRBody>& records, std::shared_ptr<const CRLineBody>& line);

    // The same from the setting's four values: N, then the three mean periods.
    static std::pair<RecordArray<CRBody>, std::shared_ptr<const CRLineBody>> calculate(
        std::span<const TimeLineBody> bars, std::span<const int> params);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, std::span<const int> params,
                          RecordArray<CRBody>& records, std::shared_ptr<const CRLineBody>& line);

    // CR and its three means, each when it has entries; nothing without a
    // holder. The axis range is set elsewhere.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const CRLineBody* holder);
};

}  // namespace fc
