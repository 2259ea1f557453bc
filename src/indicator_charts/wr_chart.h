#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "indicator_charts/indicator_series.h"
#include "indicators/wr.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"

namespace fc {

// WR's records and chart series, and its chart data.
class WRChart {
public:
    WRChart() = delete;

    // Highs, lows and closes are collected skipping absent values; one record per close. A
    // value for every close from the N-th on, except where the window's high equals its low
    // (no range, so no value). Fewer closes than N, or N below 1: an empty array and no holder.
    static std::pair<RecordArray<WRBody>, std::shared_ptr<const WRLineBody>> calculate(
        std::span<const TimeLineBody> bars, int n);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, int n, RecordArray<WRBody>& records,
                          std::shared_ptr<const WRLineBody>& line);

    // The WR line, each when it has entries; nothing without a
    // holder. The axis range is set elsewhere.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const WRLineBody* holder);
};

}  // namespace fc
