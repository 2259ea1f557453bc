#pragma once

// How the indicator builders set up their data sets and their chart's value axes.

#include <memory>
#include <vector>

#include "indicator_charts/indicator_series.h"
#include "ui/chart/chart_data.h"
#include "ui/chart/combined_chart.h"
#include "ui/color.h"

namespace fc::indicator_chart_data {

// An indicator line: no label, no values, no highlight (its colour the reticle's), no circles.
std::shared_ptr<ui::chart::LineDataSet> line(const ChartSeries& entries, const ui::Color& color,
                                             double lineWidth);

// Line data of the sets, in order.
std::shared_ptr<ui::chart::LineChartData> lineData(
    std::vector<std::shared_ptr<ui::chart::LineDataSet>> sets);

// Line data with one set per line that has entries, in order; empty lines are skipped.
struct ColoredLine {
    const ChartSeries* entries;
    ui::Color color;
};
std::shared_ptr<ui::chart::LineChartData> nonEmptyLines(std::vector<ColoredLine> lines,
                                                        double lineWidth);

// Both value axes show `count` labels (whether they are forced stays as it was).
void setLabelCounts(ui::chart::CombinedChart& chart, int count);

// The left axis from minValue x 0.9999 to maxValue x 1.0001.
void setLeftRange(ui::chart::CombinedChart& chart, double minValue, double maxValue);

}  // namespace fc::indicator_chart_data
