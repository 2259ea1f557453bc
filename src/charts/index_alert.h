#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "indicator_charts/index_calculate_body.h"
#include "indicators/indicator_records.h"
#include "model/indicator_type.h"
#include "ui/chart/combined_chart.h"

namespace fc {

// The legends of the charts: a row of coloured texts that names the indicator with its
// parameters and gives its values at one bar. Each builder replaces the entries of the chart's
// legend; the caller asks the chart to redraw.
//
// Values are written at `precision` fraction digits (0, or less, means 2), rounded half away
// from zero. A value that is absent, or not a finite number, is written "N/A". Every builder
// that takes parameters leaves the legend as it was when the list is empty (BBI alone then
// writes "BBI()"). Titles are in the ninth palette colour, values in the palette by position.
class IndexAlert {
public:
    using Chart = ui::chart::CombinedChart;
    using Params = std::span<const int>;
    using Value = std::optional<double>;

    IndexAlert() = delete;

    // Wave and volume indicators, and the time-line sub chart.
    // KD titled with its parameters, "KD(9,3,3)"; the form without parameters names the default
    // ones.
    static void setKDLegend(Chart& chart, Params params, int precision, Value k, Value d);
    static void setKDLegend(Chart& chart, int precision, Value k, Value d);
    static void setMACDLegend(Chart& chart, Params params, int precision, Value diff, Value dea,
                              Value stick);
    static void setRSILegend(Chart& chart, Params params, int precision, Value first, Value second);
    // "CJL", and the volume as a whole number when `showValue` is set.
    static void setCJLLegend(Chart& chart, bool showValue, Value volume);
    static void setOBVLegend(Chart& chart, int precision, Value obv);
    static void setKDJLegend(Chart& chart, Params params, int precision, Value k, Value d, Value j);
    static void setWRLegend(Chart& chart, Params params, int precision, Value wr);
    static void setBIASLegend(Chart& chart, Params params, int precision, Value bias1, Value bias2,
                              Value bias3);
    static void setCCILegend(Chart& chart, Params params, int precision, Value cci);
    static void setPSYLegend(Chart& chart, Params params, int precision, Value psy, Value ma);
    static void setCRLegend(Chart& chart, Params params, int precision, Value cr, Value ma1,
                            Value ma2, Value ma3);
    static void setDMALegend(Chart& chart, Params params, int precision, Value ddd, Value ama);

    // Trend indicators. `missing` says that the bar has no record or value: every value is then
    // "N/A". MA and EXPMA also write a value whose text is exactly "0.00" as "N/A".
    static void setMALegend(Chart& chart, const MABody& record, int precision, Params params,
                            bool missing);
    static void setEXPMALegend(Chart& chart, const EXPMABody& record, int precision, Params params,
                               bool missing);
    static void setSARLegend(Chart& chart, int precision, Params params, bool missing, double sar);
    static void setBOLLLegend(Chart& chart, const BOLLBody& record, int precision, Params params,
                              bool missing);
    static void setPUBULegend(Chart& chart, const PUBUBody& record, int precision, Params params,
                              bool missing);
    static void setBBILegend(Chart& chart, int precision, Params params, bool missing, double bbi);

    // The legends of the K-line charts at bar x `bar`, read from the result holders: every value
    // is the one that belongs to that bar (looked up by x where a series starts after the first
    // bar), and a bar without one shows "N/A". The trend legend is emptied without a trend
    // indicator; the wave and volume legends stay as they are for a type of another group.
    static void setTrendLegend(Chart& chart, const IndexKLineCalculateBody& holder,
                               std::optional<IndicatorType> type, std::ptrdiff_t bar, int precision,
                               Params params);
    static void setWaveLegend(Chart& chart, const IndexMinorCalculateBody& holder,
                              IndicatorType type, std::ptrdiff_t bar, int precision, Params params);
    static void setVolumeLegend(Chart& chart, const IndexLiangCangCalculateBody& holder,
                                IndicatorType type, std::ptrdiff_t bar, int precision);
};

}  // namespace fc
