#pragma once

#include <QtCore/qrect.h>
#include <QtGui/qimage.h>

#include <vector>

#include "ui/chart/combined_chart.h"

class QPainter;

namespace ui::chart {

// Measures the legend's texts in its font, sets its needed height (one row; 0 without entries)
// and lays the chart's content out again.
void measureLegend(CombinedChart& chart);

// Draws `chart` with `painter`, whose coordinates are the chart's points (origin at its top
// left). In order: background and grid background, the grid lines, the limit lines behind the
// data, the data (bars, candles, lines, scatter shapes) clipped to the content, the limit lines
// over it, the axis lines and labels, the highlight lines, the border and the legend. A chart
// without data writes its no-data text instead. Values that are not finite numbers are never
// drawn: a line is broken there.
void drawChart(QPainter& painter, const CombinedChart& chart);

// Where drawChart writes the value labels of both axes, in the chart's points: the box of each
// label's text with a point either side (what a label's backdrop covers).
std::vector<QRectF> valueLabelBoxes(const CombinedChart& chart);

// The chart drawn into an image of its frame size times `scale` pixels a point, antialiased.
QImage renderChart(const CombinedChart& chart, double scale);

}  // namespace ui::chart
