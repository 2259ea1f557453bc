/*
 * Works in view coordinates, where y grows downwards: cuts the infinite line through two points at
 * the view's edges, picks one of the two cuts as a ray's end, and measures how far a point lies
 * from a segment. rayEnd builds on lineRectIntersections and passes its empty result on;
 * pointSegmentDistance stands alone. No state is kept between calls.
 */
#include "drawing/analysis_calculate.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fc::AnalysisCalculate {

std::optional<std::pair<QPointF, QPointF>> lineRectIntersections(QSizeF size, QPointF a,
                                                                 QPointF b) {
    const double w = size.width();
    const double h = size.height();
    std::vector<QPointF> found;
    auto keep = [&found](QPointF p) {
        for (const QPointF& q : found) {
            if (q == p) return;
        }
        found.push_back(p);
    };
    if (a == b) return std::nullopt;
    if (a.x() == b.x()) {
        if (a.x() < 0 || a.x() > w) return std::nullopt;
        return std::pair{QPointF(a.x(), 0), QPointF(a.x(), h)};
    }
    const double m = (b.y() - a.y()) / (b.x() - a.x());
    const double k = a.y() - m * a.x();
    // A level line has m = 0, so dividing by m gives an infinity or NaN; isfinite drops those
    // candidates and leaves the left and right edges.
    auto within = [](double v, double limit) { return std::isfinite(v) && v >= 0 && v <= limit; };
    if (const double x = (0 - k) / m; within(x, w)) keep({x, 0});
    if (const double y = k; within(y, h)) keep({0, y});
    if (const double x = (h - k) / m; within(x, w)) keep({x, h});
    if (const double y = k + m * w; within(y, h)) keep({w, y});
    if (found.size() < 2) return std::nullopt;
    return std::pair{found[0], found[1]};
}

std::optional<QPointF> rayEnd(QSizeF size, QPointF a, QPointF b) {
    const auto ends = lineRectIntersections(size, a, b);
    if (!ends) return std::nullopt;
    const auto [e1, e2] = *ends;
    if (b.y() < a.y()) return e1.y() <= e2.y() ? e1 : e2;
    if (b.y() > a.y()) return e1.y() >= e2.y() ? e1 : e2;
    if (b.x() > a.x()) return e1.x() >= e2.x() ? e1 : e2;
    return e1.x() <= e2.x() ? e1 : e2;
}

double pointSegmentDistance(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    if (lengthSquared == 0) return std::hypot(p.x() - a.x(), p.y() - a.y());
    double t = QPointF::dotProduct(p - a, ab) / lengthSquared;
    // Clamping t to 0..1 keeps the nearest point on the segment: for a = (0, 0), b = (10, 0), p =
    // (13, 4), t is 1.3, becomes 1, and the distance is 5.
    t = std::max(0.0, std::min(1.0, t));
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

}  // namespace fc::AnalysisCalculate
