/*
 * Turns indicator series into line data sets and adjusts the value axes of the chart they go to.
 * Each line is built on its own, and the sets are then gathered into chart data, either as given
 * or with empty lines left out. The axis helpers change the chart passed in directly, and nothing
 * is kept here between calls.
 */
#include "indicator_charts/indicator_chart_data.h"

#include <cmath>
#include <utility>

#include "chartstyle/chart_colors.h"

namespace fc::indicator_chart_data {

std::shared_ptr<ui::chart::LineDataSet> line(const ChartSeries& entries, const ui::Color& color,
                                             double lineWidth) {
    // The set gets its own copy of the entries, so rewriting the series in place at a later reload
    // leaves it unchanged.
    auto set = std::make_shared<ui::chart::LineDataSet>(dataSetEntries(entries), "");
    set->setColor(color);
    set->drawValues = false;
    set->drawHorizontalHighlightIndicator = false;
    set->drawVerticalHighlightIndicator = false;
    set->highlightEnabled = false;
    set->highlightColor = ChartColors::reticle();
    set->lineWidth = lineWidth;
    set->circleRadius = 0;
    set->circleHoleRadius = 0;
    return set;
}

std::shared_ptr<ui::chart::LineChartData> lineData(
    std::vector<std::shared_ptr<ui::chart::LineDataSet>> sets) {
    return std::make_shared<ui::chart::LineChartData>(std::move(sets));
}

std::shared_ptr<ui::chart::LineChartData> nonEmptyLines(std::vector<ColoredLine> lines,
                                                        double lineWidth) {
    auto data = std::make_shared<ui::chart::LineChartData>();
    for (const auto& l : lines) {
        // `entries` must point to a live series during this call, but not afterwards, since line
        // copies it.
        if (!l.entries->empty()) data->addDataSet(line(*l.entries, l.color, lineWidth));
    }
    return data;
}

void setLabelCounts(ui::chart::CombinedChart& chart, int count) {
    for (ui::chart::YAxis* axis : {&chart.leftAxis(), &chart.rightAxis()}) {
        axis->setLabelCount(count, axis->isForceLabelsEnabled());
    }
}

void setLeftRange(ui::chart::CombinedChart& chart, double minValue, double maxValue) {
    // An empty series leaves its bounds at their sentinels (minimum above maximum): let the
    // axis follow the data instead of fixing an upside-down range.
    if (!std::isfinite(minValue) || !std::isfinite(maxValue) || minValue > maxValue) {
        chart.leftAxis().resetCustomAxisMinimum();
        chart.leftAxis().resetCustomAxisMaximum();
        return;
    }
    // With positive bounds this leaves a small margin: 10 to 20 becomes 9.999 to 20.002.
    chart.leftAxis().setAxisMinimum(minValue * 0.9999);
    chart.leftAxis().setAxisMaximum(maxValue * 1.0001);
}

}  // namespace fc::indicator_chart_data
