#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "indicator_charts/index_calculate_body.h"
#include "model/indicator_type.h"
#include "model/intraday_type.h"
#include "model/time_line.h"
#include "ui/chart/combined_chart.h"

namespace fc {

// The value ranges of the time-line and K-line charts, computed from what a chart shows at that
// moment and written into both of its value axes, followed by the chart's data-changed
// notification. Nothing is kept between calls.
//
// The K-line operations look at the visible bars `low` ... `high` (bar indexes, both included)
// and do nothing at all when `low` is not below `high`. Values are taken by the bar they belong
// to: a series that starts after the first bar is read at its bars' x, not at its positions.
// Bars without a value, and values that are not finite numbers, take no part.
class IndexRange {
public:
    IndexRange() = delete;

    // The price chart of the time line: symmetric around `reference` (or around the middle of
    // the prices when it is 0), widened by 0.01 %, with the right axis as fractions of the
    // reference and two limit lines at the bounds. A day without a price (no bars, or none with
    // a non-zero average or close) gets a range around the reference alone.
    static void updateTimeLinePriceAxis(ui::chart::CombinedChart& chart,
                                        std::span<const TimeLineBody> bars, double reference);

    // The sub chart of the time line over the whole day; -1 ... 1 (widened) when there is no
    // value or every value is 0. The right axis takes the same range and is switched off.
    static void updateTimeLineIndexAxis(ui::chart::CombinedChart& chart,
                                        const IndexCalculateBody& holder, IntradayType type);

    // The main K-line chart: the candles' lows and highs, widened by the selected trend
    // indicator (none: no indicator), then a margin rounded outward to `precision` decimals.
    // Without any non-zero price the axes are left as they are.
    static void updateMainChartRange(ui::chart::CombinedChart& chart,
                                     const IndexKLineCalculateBody& holder, std::ptrdiff_t low,
                                     std::ptrdiff_t high, std::optional<IndicatorType> type,
                                     int precision);

    // The volume chart (CJL or OBV) and the wave chart (one of the nine wave indicators), each
    // widened outward a little whatever the signs. With no value, or only zeros, the axes are
    // left as they are.
    static void updateVolumeChartRange(ui::chart::CombinedChart& chart,
                                       const IndexLiangCangCalculateBody& holder,
                                       std::ptrdiff_t low, std::ptrdiff_t high, IndicatorType type);
    static void updateWaveChartRange(ui::chart::CombinedChart& chart,
                                     const IndexMinorCalculateBody& holder, std::ptrdiff_t low,
                                     std::ptrdiff_t high, IndicatorType type);
};

}  // namespace fc
