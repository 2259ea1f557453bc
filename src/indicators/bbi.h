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

// Bull and bear index: the mean of four simple moving averages of the close.
class BBI {
public:
    BBI() = delete;

    // Used when fewer than four periods are given, or one of them is below 1.
    static constexpr std::array<int, 4> kDefaultPeriods{3, 6, 12, 24};

    // Bars without a close are skipped. One value for every close from the longest period's
    // first full window on, right-aligned so that the last value belongs to the last bar; each
    // value carries the x of its bar.
    static std::pair<std::vector<BarValue>, std::shared_ptr<const BBILineBody>> calculate(
        std::span<const TimeLineBody> bars, std::span<const int> periods);
    // The same values alone: one line, at the bars' indexes.
    static void values(const BarColumns& bars, std::span<const int> periods, IndicatorValues& out);

    // The line in the first palette colour when it has entries; nothing without a holder.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const BBILineBody* holder);
};

}  // namespace fc
