#pragma once

#include <memory>

#include "ui/chart/chart_geometry.h"
#include "ui/chart/view_port_handler.h"

namespace ui::chart {

// Turns chart values (x, and a value of one value axis) into points of the chart and back.
//
// Values first map onto the unzoomed content rect, x from the x axis' minimum at its left edge
// to the maximum at its right edge, the value from the axis minimum at its bottom edge to the
// maximum at its top edge; then the view port's touch matrix zooms and moves them; then they are
// placed at the content rect's bottom-left corner.
class Transformer {
public:
    explicit Transformer(std::shared_ptr<const ViewPortHandler> viewPortHandler);

    // The value ranges: x from `chartXMin` over `deltaX`, values from `chartYMin` over `deltaY`.
    // A span that is 0 or not a finite number counts as 1.
    void prepareMatrixValuePx(double chartXMin, double deltaX, double deltaY, double chartYMin);

    // Values to points, with the view port's present touch matrix and content rect.
    AffineTransform valueToPixelMatrix() const;
    // Points to values; the inverse of `valueToPixelMatrix`.
    AffineTransform pixelToValueMatrix() const;

    Point pixelForValues(double x, double y) const;
    Point valueForTouchPoint(Point point) const;

    const ViewPortHandler& viewPortHandler() const { return *viewPortHandler_; }

private:
    std::shared_ptr<const ViewPortHandler> viewPortHandler_;
    AffineTransform valueMatrix_;  // values to the unzoomed content, origin at its bottom left
};

}  // namespace ui::chart
