#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "indicator_charts/indicator_series.h"
#include "indicators/boll.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"

namespace fc {

// BOLL's records and chart series, and its chart data.
class BOLLChart {
public:
    BOLLChart() = delete;

    // Bars without a close are skipped; x counts the present closes. One record per close
    // from the longer window's first full window on, each with its x. Fewer closes than N (or
    // no bars) give no holder; at least N but fewer than M give an empty holder.
    static std::pair<RecordArray<BOLLBody>, std::shared_ptr<const BOLLLineBody>> calculate(
        std::span<const TimeLineBody> bars, int n, int m, double p);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, int n, int m, double p,
                          RecordArray<BOLLBody>& records,
                          std::shared_ptr<const BOLLLineBody>& line);

    // The same from the setting's integer values N, M and P.
    static std::pair<RecordArray<BOLLBody>, std::shared_ptr<const BOLLLineBody>> calculate(
        std::span<const TimeLineBody> bars, std::span<const int> params);
    // The same over the workspace's bars, written over the kept results (indicator_series.h).
    static void calculate(IndicatorWorkspace& work, std::span<const int> params,
                          RecordArray<BOLLBody>& records,
                          std::shared_ptr<const BOLLLineBody>& line);

    // Middle, upper and lower line, each when it has entries; nothing without a holder.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const BOLLLineBody* holder);
};

}  // namespace fc
