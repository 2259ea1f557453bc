#pragma once

#include <map>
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

// Bias ratio: how far the close lies from its moving mean, in percent, for up to three periods.
class BIAS {
public:
    BIAS() = delete;

    // Closes are collected skipping absent ones; one record per close. The k-th period fills
    // `biasK` (later periods only widen the bounds). Nothing is computed when there are fewer
    // closes than the longest period. A window whose mean is 0 has no value.
    static std::pair<std::vector<BIASBody>, std::shared_ptr<const BIASLineBody>> calculate(
        std::span<const TimeLineBody> bars, std::span<const int> periods);
    // The same values alone: one line per period (also beyond the three stored ones), at the
    // bars' indexes among those with a close.
    static void values(const BarColumns& bars, std::span<const int> periods, IndicatorValues& out);

    // The three BIAS lines, each when it has entries; nothing without a holder. The axis range
    // is set elsewhere.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const BIASLineBody* holder);
};

// The BIAS series of each period over the closes: for a period L, element k is the value at
// close k + L - 1, or nothing where the window's mean is 0. A period below 1 or longer than
// the closes has an empty series.
std::map<int, std::vector<std::optional<double>>> biasCalculate(std::span<const double> closes,
                                                                std::span<const int> periods);

}  // namespace fc
