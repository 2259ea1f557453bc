#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "indicator_charts/indicator_series.h"
#include "indicators/dma.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"

namespace fc {

// DMA's records and chart series, and its chart data.
class DMAChart {
public:
    DMAChart() = delete;

    // Closes are collected skipping absent ones; one record per close. DIF from the close that
    // completes the longer window on; AMA over M DIF values starts with the second DIF value.
    // Fewer closes than the longer period, or a period below 1: no values.
    static std::pair<RecordArray<DMABody>, std::shared_ptr<const DMALineBody>> calculate(
        std::span<const TimeLineBody> bars, int shortPeriod, int longPeriod, int m);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, int shortPeriod, int longPeriod, int m,
                          RecordArray<DMABody>& records, std::shared_ptr<const DMALineBody>& line);

    // The same from the setting's values SHORT, LONG and M.
    static std::pair<RecordArray<DMABody>, std::shared_ptr<const DMALineBody>> calculate(
        std::span<const TimeLineBody> bars, std::span<const int> params);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, std::span<const int> params,
                          RecordArray<DMABody>& records, std::shared_ptr<const DMALineBody>& line);

    // DIF and AMA, each when it has entries; nothing without a
    // holder. The axis range is set elsewhere.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const DMALineBody* holder);
};

}  // namespace fc
