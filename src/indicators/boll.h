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

// Bollinger band: the mean of the last N closes with bands P standard deviations away, the
// deviation taken over the last M closes from that mean.
class BOLL {
public:
    BOLL() = delete;

    // The setting's N, M and P; used when fewer than three are given.
    static constexpr std::array<int, 3> kDefaultParams{26, 26, 2};

    // Bars without a close are skipped; x counts the present closes. One record per close
    // from the longer window's first full window on, each with its x. Fewer closes than N (or
    // no bars) give no holder; at least N but fewer than M give an empty holder.
    static std::pair<std::vector<BOLLBody>, std::shared_ptr<const BOLLLineBody>> calculate(
        std::span<const TimeLineBody> bars, int n, int m, double p);
    // The same values alone: the lines mid, upper and lower at the bars' indexes among those
    // with a close; false where calculate gives no line holder.
    static bool values(const BarColumns& bars, int n, int m, double p, IndicatorValues& out);

    // The same from the setting's integer values N, M and P.
    static std::pair<std::vector<BOLLBody>, std::shared_ptr<const BOLLLineBody>> calculate(
        std::span<const TimeLineBody> bars, std::span<const int> params);

    // Middle, upper and lower line, each when it has entries; nothing without a holder.
    static std::shared_ptr<ui::chart::LineChartData> makeLineData(const BOLLLineBody* holder);
};

}  // namespace fc
