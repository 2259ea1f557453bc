/*
 * Maps chart values to screen points and back through one chain of matrices. prepareMatrixValuePx
 * stores the value part, built from the axis ranges and content size, and must run again when
 * either changes. The touch matrix and content origin are read from the view port at each
 * conversion, so pans and zooms need no new preparation.
 */
#include "ui/chart/transformer.h"

#include <cmath>
#include <utility>

namespace ui::chart {

namespace {

double usableSpan(double span) {
    // Replaces a zero or non-finite span with 1 so the divisions below stay finite; a negative
    // span passes through.
    return std::isfinite(span) && span != 0.0 ? span : 1.0;
}

}  // namespace

Transformer::Transformer(std::shared_ptr<const ViewPortHandler> viewPortHandler)
    : viewPortHandler_(std::move(viewPortHandler)) {}

void Transformer::prepareMatrixValuePx(double chartXMin, double deltaX, double deltaY,
                                       double chartYMin) {
    // A content width of 300 over a range of 100 gives 3 points per unit, so with a minimum of 20
    // the value 50 lands at 90.
    double sx = viewPortHandler_->contentWidth() / usableSpan(deltaX);
    double sy = viewPortHandler_->contentHeight() / usableSpan(deltaY);
    double xMin = std::isfinite(chartXMin) ? chartXMin : 0.0;
    double yMin = std::isfinite(chartYMin) ? chartYMin : 0.0;
    // y grows upward in values and downward on the screen.
    valueMatrix_ =
        AffineTransform::translation(-xMin, -yMin).concatenating(AffineTransform::scale(sx, -sy));
}

AffineTransform Transformer::valueToPixelMatrix() const {
    const ViewPortHandler& vp = *viewPortHandler_;
    // The order matters: the touch matrix acts with the content's bottom left corner as origin,
    // and only then is the result moved to its place in the chart.
    return valueMatrix_.concatenating(vp.touchMatrix())
        .concatenating(AffineTransform::translation(vp.contentLeft(), vp.contentBottom()));
}

AffineTransform Transformer::pixelToValueMatrix() const {
    // The value matrix never flattens (its spans are never 0) and the touch scale is at least 1.
    return valueToPixelMatrix().inverted().value_or(AffineTransform{});
}

Point Transformer::pixelForValues(double x, double y) const {
    return valueToPixelMatrix().apply({x, y});
}

Point Transformer::valueForTouchPoint(Point point) const {
    return pixelToValueMatrix().apply(point);
}

}  // namespace ui::chart
