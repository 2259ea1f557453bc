#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/chart/chart_axis.h"
#include "ui/chart/chart_data.h"
#include "ui/chart/chart_geometry.h"
#include "ui/chart/chart_legend.h"
#include "ui/chart/transformer.h"
#include "ui/chart/view_port_handler.h"
#include "ui/chart/y_axis_renderer.h"
#include "ui/color.h"
#include "ui/font.h"

namespace ui::chart {

class CombinedChart;

// Told when the user pans or zooms a chart.
class ChartViewDelegate {
public:
    virtual ~ChartViewDelegate() = default;
    // The content was moved by (dX, dY) points.
    virtual void chartTranslated(CombinedChart& /*chart*/, double /*dX*/, double /*dY*/) {}
    // The content was zoomed by the factors.
    virtual void chartScaled(CombinedChart& /*chart*/, double /*scaleX*/, double /*scaleY*/) {}
    // A pan gesture ended.
    virtual void chartViewDidEndPanning(CombinedChart& /*chart*/) {}
};

// The texts of the lowest and the highest price among the visible candles.
struct CandlePriceLabels {
    Color lowestPriceColor{0, 0, 0};
    Color highestPriceColor{0, 0, 0};
    int decimals = 2;
};

// A chart that shows bars, candles, lines and scatter shapes over one x axis, with a left and a
// right value axis and a legend: everything a chart shows and how it may be moved, kept apart
// from the drawing.
//
// Ranges: `notifyDataSetChanged` (also run by `setData`) computes the bounds of the axes that are
// not custom from the data and counts the change; the drawing follows it. Conversions between
// values and points always use the axes' present ranges and the present view port.
class CombinedChart {
public:
    CombinedChart();
    CombinedChart(const CombinedChart&) = delete;
    CombinedChart& operator=(const CombinedChart&) = delete;

    // Data.
    void setData(std::shared_ptr<CombinedChartData> data);
    const std::shared_ptr<CombinedChartData>& data() const { return data_; }
    // The data or the axes changed: recompute the axis ranges and redraw.
    void notifyDataSetChanged();
    std::uint64_t dataChangeCount() const { return dataChangeCount_; }

    // Redraw requests (the drawing clears them).
    void setNeedsDisplay() { needsDisplay_ = true; }
    bool needsDisplay() const { return needsDisplay_; }
    void clearNeedsDisplay() { needsDisplay_ = false; }

    // Axes, legend, view port.
    YAxis& leftAxis() { return *leftAxis_; }
    YAxis& rightAxis() { return *rightAxis_; }
    YAxis& axis(AxisDependency side) {
        return side == AxisDependency::left ? *leftAxis_ : *rightAxis_;
    }
    const YAxis& leftAxis() const { return *leftAxis_; }
    const YAxis& rightAxis() const { return *rightAxis_; }
    XAxis& xAxis() { return xAxis_; }
    const XAxis& xAxis() const { return xAxis_; }
    Legend& legend() { return legend_; }
    const Legend& legend() const { return legend_; }
    ViewPortHandler& viewPortHandler() { return *viewPortHandler_; }
    const ViewPortHandler& viewPortHandler() const { return *viewPortHandler_; }
    const std::shared_ptr<ViewPortHandler>& viewPortHandlerPtr() const { return viewPortHandler_; }
    const std::shared_ptr<YAxis>& leftAxisPtr() const { return leftAxis_; }
    const std::shared_ptr<YAxis>& rightAxisPtr() const { return rightAxis_; }

    // The transformer of an axis, prepared for the axes' present ranges.
    const std::shared_ptr<Transformer>& transformer(AxisDependency side) const;

    // The renderers of the value axes; replace them to write labels another way.
    std::shared_ptr<YAxisRenderer> leftYAxisRenderer;
    std::shared_ptr<YAxisRenderer> rightYAxisRenderer;
    std::shared_ptr<XAxisRenderer> xAxisRenderer = std::make_shared<XAxisRenderer>();

    // The highlighted value (the cross-hair): lines through it in the highlight colour of the
    // first set that allows highlighting, drawn over the data. Nothing: no highlight.
    struct Highlight {
        double x = 0.0;
        double y = 0.0;
        AxisDependency axis = AxisDependency::right;
    };
    std::optional<Highlight> highlighted;

    // Gestures.
    bool pinchZoomEnabled = false;  // off: a pinch scales each axis on its own
    bool scaleXEnabled = true;
    bool scaleYEnabled = true;
    bool doubleTapToZoomEnabled = true;
    bool dragXEnabled = true;
    bool dragYEnabled = true;
    std::weak_ptr<ChartViewDelegate> delegate;

    // Frame.
    bool drawGridBackground = false;
    Color gridBackgroundColor{0.94, 0.94, 0.94};
    Color backgroundColor{0, 0, 0, 0};
    bool drawBorders = false;
    Color borderColor{0, 0, 0};
    double borderLineWidth = 1.0;
    bool drawMarkers = true;  // the marker view at a highlighted value

    // Margins around the content: the extra offsets, plus a top or bottom legend, but never less
    // than the minimum offset.
    void setExtraOffsets(const EdgeInsets& insets);
    const EdgeInsets& extraOffsets() const { return extraOffsets_; }
    void setMinOffset(double offset);
    double minOffset() const { return minOffset_; }
    // The chart's size in points.
    void setFrameSize(double width, double height);
    // Recomputes the content rect from the size, the offsets and the legend.
    void calculateOffsets();

    // What an empty chart shows.
    std::string noDataText = "No chart data available.";
    Color noDataTextColor{0, 0, 0};
    Font noDataFont = Font::system(12);
    TextAlignment noDataTextAlignment = TextAlignment::left;

    CandlePriceLabels candlePriceLabels;

    // Visible x range: at least `minRange` x units when zoomed in fully, at most `maxRange` when
    // zoomed out, measured against the x axis' present range (set them again after the range
    // changes). When the whole range is narrower than the minimum, all of it is shown.
    void setVisibleXRangeMinimum(double minRange);
    void setVisibleXRangeMaximum(double maxRange);
    void setVisibleXRange(double minRange, double maxRange);

    // The smallest and the largest x at the content's left and right edges, within the x axis.
    double lowestVisibleX() const;
    double highestVisibleX() const;

    // Moves the view so that `x` is at the content's left edge, as far as the limits allow.
    void moveViewToX(double x);

    // Takes a touch matrix (from a gesture or from another chart) within the limits and redraws.
    void applyTouchMatrix(const AffineTransform& matrix);

    // Conversions by the transformer of an axis.
    Point pixelForValues(double x, double y, AxisDependency side = AxisDependency::left) const;
    Point valueForTouchPoint(Point point, AxisDependency side = AxisDependency::left) const;

private:
    void prepareTransformers() const;

    std::shared_ptr<CombinedChartData> data_;
    std::shared_ptr<ViewPortHandler> viewPortHandler_;
    std::shared_ptr<YAxis> leftAxis_;
    std::shared_ptr<YAxis> rightAxis_;
    XAxis xAxis_;
    Legend legend_;
    std::shared_ptr<Transformer> leftTransformer_;
    std::shared_ptr<Transformer> rightTransformer_;
    EdgeInsets extraOffsets_;
    double minOffset_ = 10.0;
    std::uint64_t dataChangeCount_ = 0;
    bool needsDisplay_ = false;
};

}  // namespace ui::chart
