#include "ui/chart/view_port_handler.h"

#include <algorithm>
#include <cmath>

namespace ui::chart {

namespace {

// A scale limit from a caller: not a number counts as no limit; the minimum is at least 1.
double sanitizedMinimum(double scale) {
    return std::isnan(scale) ? 1.0 : std::max(scale, 1.0);
}
double sanitizedMaximum(double scale) {
    return std::isnan(scale) || scale <= 0.0 ? ViewPortHandler::kUnlimited : scale;
}

double limitScale(double scale, double min, double max) {
    if (!std::isfinite(scale) || scale <= 0.0) scale = 1.0;
    return std::max(std::min(scale, max), min);  // the minimum wins over a smaller maximum
}

}  // namespace

void ViewPortHandler::setChartDimens(double width, double height) {
    double left = offsetLeft(), top = offsetTop(), right = offsetRight(), bottom = offsetBottom();
    chartWidth_ = width;
    chartHeight_ = height;
    restrainViewPort(left, top, right, bottom);
}

void ViewPortHandler::restrainViewPort(double offsetLeft, double offsetTop, double offsetRight,
                                       double offsetBottom) {
    contentRect_ = {offsetLeft, offsetTop, std::max(0.0, chartWidth_ - offsetLeft - offsetRight),
                    std::max(0.0, chartHeight_ - offsetTop - offsetBottom)};
    touchMatrix_ = limited(touchMatrix_);
}

const AffineTransform& ViewPortHandler::refresh(const AffineTransform& matrix) {
    touchMatrix_ = limited(matrix);
    return touchMatrix_;
}

AffineTransform ViewPortHandler::limited(const AffineTransform& matrix) const {
    AffineTransform m;
    m.a = limitScale(matrix.a, minScaleX_, maxScaleX_);
    m.d = limitScale(matrix.d, minScaleY_, maxScaleY_);

    // Scaled by s, the content is s × the rect's width: it covers the rect while its left edge
    // lies between -(s - 1) × width and 0; the drag offset widens that by its amount each way.
    double tx = std::isfinite(matrix.tx) ? matrix.tx : 0.0;
    double minTransX = -contentRect_.width * (m.a - 1.0) - dragOffsetX_;
    m.tx = std::clamp(tx, minTransX, dragOffsetX_);

    // y grows downward in the chart and upward in the content: the content's bottom edge lies
    // between 0 and (s - 1) × height below the rect's bottom.
    double ty = std::isfinite(matrix.ty) ? matrix.ty : 0.0;
    double maxTransY = contentRect_.height * (m.d - 1.0) + dragOffsetY_;
    m.ty = std::clamp(ty, -dragOffsetY_, maxTransY);
    return m;
}

AffineTransform ViewPortHandler::zoom(double factorX, double factorY, Point pivot) const {
    // The pivot relative to the content rect's bottom-left corner, where the matrix acts.
    double qx = pivot.x - contentRect_.left();
    double qy = pivot.y - contentRect_.bottom();
    AffineTransform m = touchMatrix_;
    m.a *= factorX;
    m.d *= factorY;
    m.tx = factorX * (m.tx - qx) + qx;
    m.ty = factorY * (m.ty - qy) + qy;
    return m;
}

AffineTransform ViewPortHandler::translate(double dx, double dy) const {
    AffineTransform m = touchMatrix_;
    m.tx += dx;
    m.ty += dy;
    return m;
}

void ViewPortHandler::setMinimumScaleX(double scale) {
    minScaleX_ = sanitizedMinimum(scale);
    touchMatrix_ = limited(touchMatrix_);
}

void ViewPortHandler::setMaximumScaleX(double scale) {
    maxScaleX_ = sanitizedMaximum(scale);
    touchMatrix_ = limited(touchMatrix_);
}

void ViewPortHandler::setMinimumScaleY(double scale) {
    minScaleY_ = sanitizedMinimum(scale);
    touchMatrix_ = limited(touchMatrix_);
}

void ViewPortHandler::setMaximumScaleY(double scale) {
    maxScaleY_ = sanitizedMaximum(scale);
    touchMatrix_ = limited(touchMatrix_);
}

void ViewPortHandler::setDragOffsetX(double offset) {
    dragOffsetX_ = std::isfinite(offset) ? std::max(offset, 0.0) : 0.0;
    touchMatrix_ = limited(touchMatrix_);
}

void ViewPortHandler::setDragOffsetY(double offset) {
    dragOffsetY_ = std::isfinite(offset) ? std::max(offset, 0.0) : 0.0;
    touchMatrix_ = limited(touchMatrix_);
}

}  // namespace ui::chart
