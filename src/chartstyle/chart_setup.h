#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/chart/chart_axis.h"
#include "ui/chart/chart_data_set.h"
#include "ui/chart/chart_geometry.h"
#include "ui/chart/combined_chart.h"
#include "ui/color.h"
#include "ui/font.h"

namespace fc {

// The standard settings of the charts.

// A visible value axis with `labelCount` forced labels inside the chart, 6 points above their
// usual place, 2 fraction digits; dashed 0.5-point grid lines in the grid colour, no axis line.
// The left axis draws its grid and writes its labels in the rising-candle colour; the right
// axis draws no grid and keeps its label colour.
void configureLeftAxis(ui::chart::CombinedChart& chart, int labelCount);
void configureRightAxis(ui::chart::CombinedChart& chart, int labelCount);

// A hidden x axis (the chart views write their own time labels) from 0, with half an x unit of
// room after the last entry, at most one label per x unit.
void configureXAxis(ui::chart::CombinedChart& chart, int labelCount);

// The frame: no value markers; the delegate; the background (also of the grid); a 0.5-point
// border; margins of exactly the insets (top, left, bottom, right).
void configureChartFrame(ui::chart::CombinedChart& chart, bool drawGridBackground,
                         const ui::Color& backgroundColor, bool drawBorders,
                         const ui::Color& borderColor,
                         std::weak_ptr<ui::chart::ChartViewDelegate> delegate,
                         const ui::chart::EdgeInsets& insets);

// Gives the grid, the left axis's labels, the border and the empty-chart text the colours of the
// appearance shown now (what the three calls above set), for a chart that follows a theme switch.
void applyFrameColors(ui::chart::CombinedChart& chart);

// Replaces the renderers of both value axes by the price and percentage label renderers, made
// for the same view port, axes and transformers; with `stale`, every label takes that colour.
void installAxisRenderers(ui::chart::CombinedChart& chart, int precision, double closePrice,
                          double gain, const std::optional<ui::Color>& stale = std::nullopt);

// Adds a limit line (`dashLengths` empty for a solid line) and sets whether the axis draws its
// limit lines behind the data. Earlier limit lines stay.
void addLimitLine(ui::chart::YAxis& axis, double limit, std::string label, double lineWidth,
                  const ui::Color& lineColor, std::vector<double> dashLengths,
                  ui::chart::LimitLine::LabelPosition labelPosition, const ui::Color& labelColor,
                  const ui::Font& labelFont, bool behindData);

// Candles on the right axis: hollow rising bodies in the rising-candle colour, filled falling
// bodies in the falling-candle colour, equal open and close in the flat colour, shadows 1 point
// wide in the candle's colour; no values, no highlight.
std::shared_ptr<ui::chart::CandleDataSet> makeCandleDataSet(
    std::vector<ui::chart::CandleEntry> entries, std::string label, bool showCandleBar,
    double barSpace);

// Bars on the left axis, filled with `color`, or hollow: clear with a 0.5-point border in
// `color`. No values, no icons, no highlight.
std::shared_ptr<ui::chart::BarDataSet> makeBarDataSet(std::vector<ui::chart::BarEntry> entries,
                                                      bool hollow, const ui::Color& color,
                                                      std::string label);

}  // namespace fc
