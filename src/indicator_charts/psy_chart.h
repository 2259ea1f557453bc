#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "indicator_charts/indicator_series.h"
#include "indicators/psy.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"

namespace fc {

// PSY's records and chart series, and its chart data.
class PSYChart {
public:
    PSYChart() = delete;

    // Parameters N and M; anything but exactly two gives an empty array and no holder. Closes
    // are collected skipping absent ones; one record per close. PSY from the close after the
    // N-th on; its mean over M values starts with the second PSY value.
    static std::pair<RecordArray<PSYBody>, std::shared_ptr<const PSYLineBody>> calculate(
        std::span<const TimeLineBody> bars, std::span<const int> params);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, std::span<const int> params,
                          RecordArray<PSYBody>& records, std::shared_ptr<const PSYLineBody>& line);

    // PSY and its mean, each when it has entries; nothing without a
    // holder. The axis range is set elsewhere.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const PSYLineBody* holder);
};

}  // namespace fc
