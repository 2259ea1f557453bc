#pragma once

#include <optional>

#include "ui/geometry.h"

namespace ui::chart {

// Points in a chart's own coordinates (or pairs of chart values, depending on the operation),
// rectangles and margins are the UI layer's.
using ui::EdgeInsets;
using ui::Point;
using ui::Rect;

enum class TextAlignment { left, center, right };

// A 2-D affine transform: (x, y) -> (a·x + c·y + tx, b·x + d·y + ty).
struct AffineTransform {
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double tx = 0.0;
    double ty = 0.0;

    static AffineTransform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // This transform followed by `then`.
    AffineTransform concatenating(const AffineTransform& then) const {
        return {a * then.a + b * then.c,
                a * then.b + b * then.d,
                c * then.a + d * then.c,
                c * then.b + d * then.d,
                tx * then.a + ty * then.c + then.tx,
                tx * then.b + ty * then.d + then.ty};
    }

    // The transform that undoes this one; nothing when this one flattens the plane.
    std::optional<AffineTransform> inverted() const {
        double det = a * d - b * c;
        if (det == 0.0) return std::nullopt;
        return AffineTransform{
            d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

}  // namespace ui::chart
