#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "model/time_line.h"
#include "ui/chart/chart_data.h"

namespace fc {

// Commodity channel index over the typical price (high + low + close) / 3.
class CCI {
public:
    CCI() = delete;

    // Highs, lows and closes are collected skipping absent values; one record per close. A
    // value for every close from the N-th on, except where all typical prices of the window are
    // equal (no deviation, so no value). Always returns a holder.
    static std::pair<std::vector<CCIBody>, std::shared_ptr<const CCILineBody>> calculate(
        std::span<const TimeLineBody> bars, int n);
    // The same values alone: one line at the bars' indexes among those with a close.
    static void values(const BarColumns& bars, int n, IndicatorValues& out);

    // The CCI line, each when it has entries; nothing without a
    // holder. The axis range is set elsewhere.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const CCILineBody* holder);
};

}  // namespace fc
