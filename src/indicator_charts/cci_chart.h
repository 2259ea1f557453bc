#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "indicator_charts/indicator_series.h"
#include "indicators/cci.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"

namespace fc {

// CCI's records and chart series, and its chart data.
class CCIChart {
public:
    CCIChart() = delete;

    // Highs, lows and closes are collected skipping absent values; one record per close. A
    // value for every close from the N-th on, except where all typical prices of the window are
    // equal (no deviation, so no value). Always returns a holder.
    static std::pair<RecordArray<CCIBody>, std::shared_ptr<const CCILineBody>> calculate(
        std::span<const TimeLineBody> bars, int n);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, int n, RecordArray<CCIBody>& records,
                          std::shared_ptr<const CCILineBody>& line);

    // The CCI line, each when it has entries; nothing without a
    // holder. The axis range is set elsewhere.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const CCILineBody* holder);
};

}  // namespace fc
