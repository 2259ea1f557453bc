/*
 * Keeps the axis ranges, the content rect and the value-to-pixel conversions of a chart in step
 * with each other. New data sets the axis ranges, while the frame size, margins and legend set the
 * content rect. Both transformers share one view port and are prepared again from these whenever a
 * conversion is asked for. Moves arrive as touch matrices through applyTouchMatrix, which passes
 * them to the view port and requests a redraw.
 */
#include "ui/chart/combined_chart.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui::chart {

CombinedChart::CombinedChart()
    : viewPortHandler_(std::make_shared<ViewPortHandler>()),
      leftAxis_(std::make_shared<YAxis>(AxisDependency::left)),
      rightAxis_(std::make_shared<YAxis>(AxisDependency::right)),
      leftTransformer_(std::make_shared<Transformer>(viewPortHandler_)),
      rightTransformer_(std::make_shared<Transformer>(viewPortHandler_)) {
    // The renderers are declared before the private members and would be initialised first, so
    // they are filled here, once the view port, axes and transformers exist.
    leftYAxisRenderer =
        std::make_shared<YAxisRenderer>(viewPortHandler_, leftAxis_, leftTransformer_);
    rightYAxisRenderer =
        std::make_shared<YAxisRenderer>(viewPortHandler_, rightAxis_, rightTransformer_);
    // This gives the axes and the content rect their starting values; the count and the redraw
    // flag are then reset, so a new chart reports no change.
    notifyDataSetChanged();
    dataChangeCount_ = 0;
    needsDisplay_ = false;
}

void CombinedChart::setData(std::shared_ptr<CombinedChartData> data) {
    data_ = std::move(data);
    notifyDataSetChanged();
}

void CombinedChart::notifyDataSetChanged() {
    std::optional<DataBounds> all, left, right;
    if (data_) {
        all = data_->bounds();
        left = data_->bounds(AxisDependency::left);
        right = data_->bounds(AxisDependency::right);
    }
    // An axis without data of its own follows the other one.
    if (!left) left = right;
    // With data only on the right, running from 10 to 20, the left axis has already taken 10 to 20
    // above. With no data at all both stay empty and the default bounds apply.
    if (!right) right = left;

    DataBounds none;
    xAxis_.calculate(all.value_or(none).xMin, all.value_or(none).xMax);
    leftAxis_->calculate(left.value_or(none).yMin, left.value_or(none).yMax);
    rightAxis_->calculate(right.value_or(none).yMin, right.value_or(none).yMax);

    calculateOffsets();
    ++dataChangeCount_;
    setNeedsDisplay();
}

const std::shared_ptr<Transformer>& CombinedChart::transformer(AxisDependency side) const {
    // Axes can be changed through the references handed out without any notice, so both
    // transformers are prepared on each request. The returned object is shared, and a later call
    // updates it in place.
    prepareTransformers();
    return side == AxisDependency::left ? leftTransformer_ : rightTransformer_;
}

void CombinedChart::prepareTransformers() const {
    leftTransformer_->prepareMatrixValuePx(xAxis_.axisMinimum(), xAxis_.axisRange(),
                                           leftAxis_->axisRange(), leftAxis_->axisMinimum());
    rightTransformer_->prepareMatrixValuePx(xAxis_.axisMinimum(), xAxis_.axisRange(),
                                            rightAxis_->axisRange(), rightAxis_->axisMinimum());
}

void CombinedChart::setExtraOffsets(const EdgeInsets& insets) {
    extraOffsets_ = insets;
    calculateOffsets();
}

void CombinedChart::setMinOffset(double offset) {
    minOffset_ = offset;
    calculateOffsets();
}

void CombinedChart::setFrameSize(double width, double height) {
    viewPortHandler_->setChartDimens(width, height);
    calculateOffsets();
    setNeedsDisplay();
}

// The minimum offset is a floor for the finished sum, not an addition. With a minimum of 10, an
// extra top of 4 and a top legend of height 12 and yOffset 5, the top margin is 21, while a bottom
// without extras gets 10. The legend's neededHeight must be set before this runs.
void CombinedChart::calculateOffsets() {
    double top = extraOffsets_.top, bottom = extraOffsets_.bottom;
    if (legend_.enabled && !legend_.entries().empty()) {
        double legendHeight = legend_.neededHeight + legend_.yOffset;
        if (legend_.verticalAlignment == Legend::VerticalAlignment::top) top += legendHeight;
        if (legend_.verticalAlignment == Legend::VerticalAlignment::bottom) bottom += legendHeight;
    }
    viewPortHandler_->restrainViewPort(
        std::max(minOffset_, extraOffsets_.left), std::max(minOffset_, top),
        std::max(minOffset_, extraOffsets_.right), std::max(minOffset_, bottom));
}

void CombinedChart::setVisibleXRangeMinimum(double minRange) {
    // Zoomed in as far as allowed, the content shows `minRange` of the axis' range.
    viewPortHandler_->setMaximumScaleX(minRange > 0.0 ? xAxis_.axisRange() / minRange
                                                      : ViewPortHandler::kUnlimited);
}

void CombinedChart::setVisibleXRangeMaximum(double maxRange) {
    // An axis range of 200 with a maximum of 100 keeps the scale at 2 or more; zero or less goes
    // back to 1.
    viewPortHandler_->setMinimumScaleX(maxRange > 0.0 ? xAxis_.axisRange() / maxRange : 1.0);
}

void CombinedChart::setVisibleXRange(double minRange, double maxRange) {
    setVisibleXRangeMinimum(minRange);
    setVisibleXRangeMaximum(maxRange);
}

double CombinedChart::lowestVisibleX() const {
    const ViewPortHandler& vp = *viewPortHandler_;
    // Both sides share the same x mapping, so the default left transformer serves here.
    double x = valueForTouchPoint({vp.contentLeft(), vp.contentBottom()}).x;
    return std::max(xAxis_.axisMinimum(), x);
}

double CombinedChart::highestVisibleX() const {
    const ViewPortHandler& vp = *viewPortHandler_;
    double x = valueForTouchPoint({vp.contentRight(), vp.contentBottom()}).x;
    return std::min(xAxis_.axisMaximum(), x);
}

void CombinedChart::moveViewToX(double x) {
    // Only the x pixel matters, so y is arbitrary. With the content's left edge at 10 and x now at
    // pixel 210, the view shifts by -200.
    double px = pixelForValues(x, 0.0).x;
    applyTouchMatrix(viewPortHandler_->translate(viewPortHandler_->contentLeft() - px, 0.0));
}

void CombinedChart::applyTouchMatrix(const AffineTransform& matrix) {
    viewPortHandler_->refresh(matrix);
    setNeedsDisplay();
}

Point CombinedChart::pixelForValues(double x, double y, AxisDependency side) const {
    return transformer(side)->pixelForValues(x, y);
}

Point CombinedChart::valueForTouchPoint(Point point, AxisDependency side) const {
    return transformer(side)->valueForTouchPoint(point);
}

}  // namespace ui::chart
