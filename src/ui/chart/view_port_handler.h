#pragma once

#include <limits>

#include "ui/chart/chart_geometry.h"

namespace ui::chart {

// Where a chart draws its content and how far the user has zoomed and panned it.
//
// The chart is `chartWidth` × `chartHeight` points; its content rect is what remains inside the
// offsets. The touch matrix scales and moves the content within that rect: a point of the
// unzoomed content, taken relative to the content rect's bottom-left corner, lands at
// (scaleX · x + transX, scaleY · y + transY) from that corner. Scale 1 and translation 0 show
// all of the content. The handler keeps the matrix within its limits at every change: the scale
// within [minScale, maxScale] (never below 1, so the content always fills the rect) and the
// translation so that the content covers the rect, give or take the drag offsets.
class ViewPortHandler {
public:
    static constexpr double kUnlimited = std::numeric_limits<double>::infinity();

    // The chart's size; the offsets are kept.
    void setChartDimens(double width, double height);
    // The margins between the chart's edges and its content rect.
    void restrainViewPort(double offsetLeft, double offsetTop, double offsetRight,
                          double offsetBottom);

    double chartWidth() const { return chartWidth_; }
    double chartHeight() const { return chartHeight_; }
    const Rect& contentRect() const { return contentRect_; }
    double offsetLeft() const { return contentRect_.left(); }
    double offsetTop() const { return contentRect_.top(); }
    double offsetRight() const { return chartWidth_ - contentRect_.right(); }
    double offsetBottom() const { return chartHeight_ - contentRect_.bottom(); }
    double contentLeft() const { return contentRect_.left(); }
    double contentRight() const { return contentRect_.right(); }
    double contentTop() const { return contentRect_.top(); }
    double contentBottom() const { return contentRect_.bottom(); }
    double contentWidth() const { return contentRect_.width; }
    double contentHeight() const { return contentRect_.height; }

    const AffineTransform& touchMatrix() const { return touchMatrix_; }
    double scaleX() const { return touchMatrix_.a; }
    double scaleY() const { return touchMatrix_.d; }
    double transX() const { return touchMatrix_.tx; }
    double transY() const { return touchMatrix_.ty; }

    // Takes a new touch matrix (after a gesture, or copied from another chart), brought within
    // the limits, and returns what was kept.
    const AffineTransform& refresh(const AffineTransform& matrix);

    // The touch matrix after zooming by the factors around `pivot` (in chart coordinates): the
    // content under the pivot stays there. Not applied; pass it to `refresh`.
    AffineTransform zoom(double factorX, double factorY, Point pivot) const;
    // The touch matrix after moving the content by (dx, dy) points. Not applied.
    AffineTransform translate(double dx, double dy) const;

    // Zoom limits; a maximum below the minimum counts as the minimum.
    void setMinimumScaleX(double scale);
    void setMaximumScaleX(double scale);
    void setMinimumScaleY(double scale);
    void setMaximumScaleY(double scale);
    double minScaleX() const { return minScaleX_; }
    double maxScaleX() const { return maxScaleX_; }
    double minScaleY() const { return minScaleY_; }
    double maxScaleY() const { return maxScaleY_; }

    // How far (in points) the content may be dragged past its ends.
    void setDragOffsetX(double offset);
    void setDragOffsetY(double offset);
    double dragOffsetX() const { return dragOffsetX_; }
    double dragOffsetY() const { return dragOffsetY_; }

    // The matrix brought within the limits, without keeping it.
    AffineTransform limited(const AffineTransform& matrix) const;

private:
    double chartWidth_ = 0.0;
    double chartHeight_ = 0.0;
    Rect contentRect_;
    AffineTransform touchMatrix_;
    double minScaleX_ = 1.0;
    double maxScaleX_ = kUnlimited;
    double minScaleY_ = 1.0;
    double maxScaleY_ = kUnlimited;
    double dragOffsetX_ = 0.0;
    double dragOffsetY_ = 0.0;
};

}  // namespace ui::chart
