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

// Psychological line: the share of rising closes among the last N moves, with a moving mean.
class PSY {
public:
    PSY() = delete;

    // Parameters N and M; anything but exactly two gives an empty array and no holder. Closes
    // are collected skipping absent ones; one record per close. PSY from the close after the
    // N-th on; its mean over M values starts with the second PSY value.
    static std::pair<std::vector<PSYBody>, std::shared_ptr<const PSYLineBody>> calculate(
        std::span<const TimeLineBody> bars, std::span<const int> params);
    // The same values alone: the lines PSY and its mean at the bars' indexes among those with a
    // close; false where calculate gives nothing.
    static bool values(const BarColumns& bars, std::span<const int> params, IndicatorValues& out);

    // PSY and its mean, each when it has entries; nothing without a
    // holder. The axis range is set elsewhere.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const PSYLineBody* holder);
};

}  // namespace fc
