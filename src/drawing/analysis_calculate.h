#pragma once

// The geometry of the analysis lines: where the infinite line through two points leaves a view,
// where a ray from one point through another ends, and how far a point lies from a segment.

#include <QtCore/qpoint.h>
#include <QtCore/qsize.h>

#include <optional>
#include <utility>

namespace fc::AnalysisCalculate {

// The two places where the line through `a` and `b` meets the edges of a view of `size` (origin
// (0, 0)), edges tried in the order top, left, bottom, right, limits included; a place met by
// two edges (a corner) counts once. A vertical line meets the top and the bottom edge. None when
// the line meets the view in fewer than two places or `a` equals `b`.
std::optional<std::pair<QPointF, QPointF>> lineRectIntersections(QSizeF size, QPointF a, QPointF b);

// Where a ray from `a` through `b` leaves a view of `size`: of the two edge places, the one on
// b's side of a (the upper when b is higher, the lower when b is lower; when level, the right
// when b lies right of a, else the left). None without edge places.
std::optional<QPointF> rayEnd(QSizeF size, QPointF a, QPointF b);

// The distance from `p` to the segment from `a` to `b` (to `a` when the two coincide).
double pointSegmentDistance(QPointF p, QPointF a, QPointF b);

}  // namespace fc::AnalysisCalculate
