#pragma once

#include <array>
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

// Difference of moving averages: the short mean of the close minus the long one (DIF), with a
// moving mean of DIF (AMA).
class DMA {
public:
    DMA() = delete;

    // The setting's SHORT, LONG and M; used when fewer than three are given.
    static constexpr std::array<int, 3> kDefaultParams{10, 50, 10};

    // Closes are collected skipping absent ones; one record per close. DIF from the close that
    // completes the longer window on; AMA over M DIF values starts with the second DIF value.
    // Fewer closes than the longer period, or a period below 1: no values.
    static std::pair<std::vector<DMABody>, std::shared_ptr<const DMALineBody>> calculate(
        std::span<const TimeLineBody> bars, int shortPeriod, int longPeriod, int m);
    // The same values alone: the lines DIF and AMA at the bars' indexes among those with a
    // close.
    static void values(const BarColumns& bars, int shortPeriod, int longPeriod, int m,
                       IndicatorValues& out);

    // The same from the setting's values SHORT, LONG and M.
    static std::pair<std::vector<DMABody>, std::shared_ptr<const DMALineBody>> calculate(
        std::span<const TimeLineBody> bars, std::span<const int> params);

    // DIF and AMA, each when it has entries; nothing without a
    // holder. The axis range is set elsewhere.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const DMALineBody* holder);
};

}  // namespace fc
