#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "indicator_charts/indicator_series.h"
#include "indicators/bbi.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"

namespace fc {

// BBI's records and chart series, and its chart data.
class BBIChart {
public:
    BBIChart() = delete;

    // Bars without a close are skipped. One value for every close from the longest period's
    // first full window on, right-aligned so that the last value belongs to the last bar; each
    // value carries the x of its bar.
    static std::pair<RecordArray<BarValue>, std::shared_ptr<const BBILineBody>> calculate(
        std::span<const TimeLineBody> bars, std::span<const int> periods);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, std::span<const int> periods,
                          RecordArray<BarValue>& records, std::shared_ptr<const BBILineBody>& line);

    // The line in the first palette colour when it has entries; nothing without a holder.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const BBILineBody* holder);
};

}  // namespace fc
