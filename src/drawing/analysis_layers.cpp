/*
 * Turns the points of a line into strokes, fills and labels, with one layer class for each kind of
 * line. setModel stores the line, gets its places from the canvas and draws them; drawPoints can
 * also be called alone with places that are not stored, as during a drag. Hit tests use the shape
 * kept from the last drawing, except the horizontal line's, which asks the canvas again.
 * placeLabels works on copies of the labels of all layers and settles where they are painted, and
 * makeAnalysisLayer picks the class and draws it for the first time.
 */
#include "drawing/analysis_layers.h"

#include <QtGui/qfontmetrics.h>
#include <QtGui/qpainter.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/decimal.h"
#include "charts/price_line_view.h"
#include "drawing/analysis_calculate.h"
#include "intl/number_text.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/text_metrics.h"

namespace fc {

namespace {

// The gap between a label and what it labels.
constexpr double kLabelGap = 5;
// The horizontal line's label stands this far above the line.
constexpr double kLabelRise = 2;
// The golden section's frame is always dashed so.
const std::vector<double> kFrameDashes{2, 2};

QString decimalText(double value, std::int64_t decimals) {
    // Clamped while still 64 bits wide, since the count comes from the line's data: -1 becomes 0,
    // and a huge value becomes 12 instead of overflowing the int.
    const int scale = static_cast<int>(std::clamp<std::int64_t>(decimals, 0, 12));
    return QString::fromStdString(
        formatNumber(Decimal::fromDouble(value).rounded(scale), scale, scale));
}

QSizeF textSize(const QString& text) {
    // Built on the first call and kept, so analysisLabelFont has to go on giving the same font for
    // the sizes to fit.
    static const QFontMetricsF metrics(analysisLabelFont());
    return {metrics.horizontalAdvance(text), metrics.height()};
}

}  // namespace

QFont analysisLabelFont() {
    return ui::qtFont(ui::Font::system(12));
}

QColor analysisLineColor(DrawLineAnalysisColors color) {
    // A colour without a standard value takes the named main colour. The layers do not store the
    // result; paint asks for it each time.
    if (auto rgb = standardLineColor(color)) return QColor::fromRgb(*rgb);
    return ui::namedQColor("c.main");
}

// ---- Base

void AnalysisDrawLineLayer::setModel(std::shared_ptr<DrawLineAnalysisBody> line,
                                     const AnalysisCanvasGeometry& canvas) {
    model = std::move(line);
    auto points = placedPoints(canvas);
    // One point that cannot be placed takes the whole line off the canvas, since a part of it
    // would show a wrong shape.
    if (!points) return clear();
    drawPoints(*points, canvas);
}

void AnalysisDrawLineLayer::clear() {
    strokes_.clear();
    labels_.clear();
}

// Dashes passed in go before the line's own pattern, which is how the golden section's frame gets
// its fixed ones. Without a model the stroke is solid and 1 wide.
AnalysisDrawLineLayer::Stroke AnalysisDrawLineLayer::lineStroke(
    QPainterPath path, std::optional<std::vector<double>> dashes) const {
    Stroke stroke;
    stroke.path = std::move(path);
    stroke.width = model ? strokeWidth(model->lineThickness) : 1;
    stroke.dashes =
        dashes ? *dashes : (model ? dashPattern(model->lineSpecies) : std::vector<double>{});
    return stroke;
}

// All or nothing: nullopt when there is no model or a point has no place. A line without points
// gives an empty list instead, so drawPoints has to cope with that.
std::optional<std::vector<QPointF>> AnalysisDrawLineLayer::placedPoints(
    const AnalysisCanvasGeometry& canvas) const {
    if (!model) return std::nullopt;
    std::vector<QPointF> out;
    out.reserve(model->linePoints.size());
    for (const auto& point : model->linePoints) {
        const QPointF at = canvas.screenPoint(point);
        // (0, 0) is the canvas's answer for a point it cannot place: never draw from the corner.
        if (at == QPointF()) return std::nullopt;
        out.push_back(at);
    }
    return out;
}

void AnalysisDrawLineLayer::paint(QPainter& painter) const {
    paint(painter, labels_);
}

// Paints the labels it is given, which placeLabels may have moved, and not labels_.
void AnalysisDrawLineLayer::paint(QPainter& painter, std::span<const Label> labels,
                                  std::span<const QRectF> strokeGaps) const {
    if (strokes_.empty() && labels.empty()) return;
    const QColor color = model ? analysisLineColor(model->lineColor) : QColor(Qt::white);
    painter.save();
    if (!strokeGaps.empty()) {
        QPainterPath gaps;
        for (const QRectF& gap : strokeGaps) gaps.addRect(gap);
        QPainterPath open;
        open.addRect(painter.window());
        // Intersecting keeps whatever clip the painter came with. The restore below lifts this one
        // again, so the labels are not cut by the gaps.
        painter.setClipPath(open.subtracted(gaps), Qt::IntersectClip);
    }
    for (const Stroke& stroke : strokes_) {
        if (stroke.fill.isValid()) painter.fillPath(stroke.path, stroke.fill);
        // A stroke may be there for its fill alone, like the channel's band.
        if (!stroke.stroked) continue;
        QPen pen(color, stroke.width);
        pen.setCapStyle(Qt::RoundCap);
        if (!stroke.dashes.empty()) {
            QList<qreal> pattern;
            // Qt counts dash lengths in pen widths: a dash of 4 at width 2 has to be given as 2.
            for (double d : stroke.dashes) pattern.push_back(d / stroke.width);
            pen.setDashPattern(pattern);
        }
        painter.strokePath(stroke.path, pen);
    }
    painter.restore();
    if (labels.empty()) return;
    painter.setFont(analysisLabelFont());
    painter.setPen(color);
    for (const Label& label : labels) {
        painter.drawText(label.frame, Qt::AlignLeft | Qt::AlignVCenter, label.text);
    }
}

QRectF AnalysisDrawLineLayer::bounds() const {
    QRectF out;
    for (const Stroke& stroke : strokes_) {
        // Half the stroke's width lies outside its path; the wider margin also takes in round caps
        // and smoothed edges.
        const double pad = stroke.width + 1;
        out = out.united(stroke.path.boundingRect().adjusted(-pad, -pad, pad, pad));
    }
    // These are the labels as drawn, before placeLabels moves them; the canvas adds the places
    // where they are shown in redrawLayer.
    for (const Label& label : labels_) out = out.united(label.frame.adjusted(-1, -1, 1, 1));
    return out;
}

// ---- Horizontal line

QString AnalysisDrawStraightLineLayer::priceLabel(double price, const DrawLineAnalysisBody& line) {
    return QString::fromStdString(
        PriceLineView::priceText(price, line.tickSize, line.precision.value_or(0)));
}

void AnalysisDrawStraightLineLayer::setModel(std::shared_ptr<DrawLineAnalysisBody> line,
                                             const AnalysisCanvasGeometry& canvas) {
    model = std::move(line);
    clear();
    if (!model || model->linePoints.empty()) return;
    // The price alone is enough here. Without going through placedPoints, the line stays visible
    // even when the chart cannot place its point's bar.
    const double price = model->linePoints.front().y;
    drawAt(canvas.heightOf(price), price, canvas);
}

void AnalysisDrawStraightLineLayer::drawPoints(const std::vector<QPointF>& points,
                                               const AnalysisCanvasGeometry& canvas) {
    clear();
    if (!model || points.empty()) return;
    const double y = points.front().y();
    // The price is read back from the height, so the label fits the place drawn and not the stored
    // point.
    drawAt(y, canvas.price(y), canvas);
}

void AnalysisDrawStraightLineLayer::drawAt(double y, double price,
                                           const AnalysisCanvasGeometry& canvas) {
    if (!std::isfinite(y)) return;
    const double w = canvas.canvasWidth();
    QPainterPath path;
    path.moveTo(0, y);
    path.lineTo(w, y);
    strokes_.push_back(lineStroke(std::move(path)));
    if (model->goldPriceType == DrawLineGoldPrice::none) return;
    Label label;
    label.text = priceLabel(price, *model);
    const QSizeF size = textSize(label.text);
    // On the right the label ends 5 before the edge: on a canvas 300 wide, a text of 40 starts at
    // 300 - 40 - 5 = 255.
    const double x =
        model->goldPriceType == DrawLineGoldPrice::left ? kLabelGap : w - size.width() - kLabelGap;
    // With the line at y = 100 and a text 14 high, the label runs from 84 to 98.
    label.frame = QRectF(QPointF(x, y - size.height() - kLabelRise), size);
    // Under the line, where the chart's top leaves no room above it.
    label.otherSide = QRectF(QPointF(x, y + kLabelRise), size);
    labels_.push_back(std::move(label));
}

bool AnalysisDrawStraightLineLayer::isHit(QPointF point, double tolerance,
                                          const AnalysisCanvasGeometry& canvas) const {
    if (!model || model->linePoints.empty()) return false;
    // Worked out from the stored price at the canvas's present scale, not taken from the last
    // drawing. A height that is NaN makes the distance NaN, and the comparison below then fails.
    const double y = canvas.heightOf(model->linePoints.front().y);
    const double d = AnalysisCalculate::pointSegmentDistance(point, QPointF(0, y),
                                                             QPointF(canvas.canvasWidth(), y));
    return d <= tolerance;
}

// ---- Trend line

void AnalysisDrawTendencyLineLayer::setModel(std::shared_ptr<DrawLineAnalysisBody> line,
                                             const AnalysisCanvasGeometry& canvas) {
    model = std::move(line);
    // A layer made for a line with a single point stays without strokes, and isHit then refuses
    // it.
    if (!model || model->linePoints.size() != 2) return;
    // `line` has been moved from, so the stored pointer is passed on.
    AnalysisDrawLineLayer::setModel(model, canvas);
}

void AnalysisDrawTendencyLineLayer::drawPoints(const std::vector<QPointF>& points,
                                               const AnalysisCanvasGeometry& canvas) {
    clear();
    if (!model || points.size() != 2) return;
    const QPointF a = points[0];
    const QPointF b = points[1];
    const QSizeF size(canvas.canvasWidth(), canvas.canvasHeight());
    QPainterPath path;
    // start_ and end_ are the stretch isHit measures against; they follow the ends as the line is
    // extended below.
    start_ = a;
    end_ = b;
    path.moveTo(a);
    path.lineTo(b);
    switch (model->lineStyle) {
        case DrawLineAnalysisStyle::straight:
            // The edge places come in the order the edges were tried, which need not run from a to
            // b; passing through both points covers the whole line all the same. Without two edge
            // places the plain segment remains.
            if (auto ends = AnalysisCalculate::lineRectIntersections(size, a, b)) {
                path = QPainterPath();
                path.moveTo(ends->first);
                path.lineTo(a);
                path.lineTo(b);
                path.lineTo(ends->second);
                start_ = ends->first;
                end_ = ends->second;
            }
            break;
        case DrawLineAnalysisStyle::ray:
            if (auto end = AnalysisCalculate::rayEnd(size, a, b)) {
                // The path already runs from a to b and is carried on to the edge. With end_ moved
                // there too, a tap on the extension counts.
                path.lineTo(*end);
                end_ = *end;
            }
            break;
        case DrawLineAnalysisStyle::segment:
            break;
    }
    strokes_.push_back(lineStroke(std::move(path)));
}

bool AnalysisDrawTendencyLineLayer::isHit(QPointF point, double tolerance,
                                          const AnalysisCanvasGeometry&) const {
    // clear() leaves start_ and end_ as they were, so empty strokes have to refuse the hit before
    // an old stretch is measured.
    if (!model || model->linePoints.size() > 2 || strokes_.empty()) return false;
    const double d = AnalysisCalculate::pointSegmentDistance(point, start_, end_);
    return std::isfinite(d) && d <= tolerance;
}

// ---- Channel

void AnalysisDrawPassageLayer::setModel(std::shared_ptr<DrawLineAnalysisBody> line,
                                        const AnalysisCanvasGeometry& canvas) {
    model = std::move(line);
    if (!model) return;
    const std::size_t n = model->linePoints.size();
    // Two points give the base line, a third the line parallel to it.
    if (n != 2 && n != 3) return;
    auto points = placedPoints(canvas);
    if (!points) {
        clear();
        // clear() does not touch band_, which isHit tests; left alone, a channel no longer drawn
        // would still take taps.
        band_ = QPainterPath();
        return;
    }
    drawPoints(*points, canvas);
}

void AnalysisDrawPassageLayer::drawPoints(const std::vector<QPointF>& points,
                                          const AnalysisCanvasGeometry& canvas) {
    clear();
    band_ = QPainterPath();
    if (!model || points.size() < 2 || points.size() > 3) return;
    const QPointF p0 = points[0];
    const QPointF p1 = points[1];
    // The third point is the middle of the parallel line. With two points, p1 merely fills in and
    // the parallel is not drawn.
    const QPointF q = points.size() == 3 ? points[2] : points[1];
    const bool complete = model->linePoints.size() == 3;
    const QPointF half = (p1 - p0) / 2;
    // The parallel is as long as the base and centred on q: p0 = (0, 0), p1 = (10, 0) and q = (5,
    // 20) give c0 = (0, 20) and c1 = (10, 20).
    const QPointF c0 = q - half;
    const QPointF c1 = q + half;
    const QSizeF size(canvas.canvasWidth(), canvas.canvasHeight());

    QPainterPath band;
    QPainterPath lines;
    auto segment = [&] {
        band.moveTo(p0);
        band.lineTo(p1);
        lines.moveTo(p0);
        lines.lineTo(p1);
        if (complete) {
            // The outline goes round as p0, p1, c1, c0; with c0 before c1 its sides would cross.
            band.lineTo(c1);
            band.lineTo(c0);
            lines.moveTo(c0);
            lines.lineTo(c1);
        }
        band.closeSubpath();
    };
    switch (model->lineStyle) {
        case DrawLineAnalysisStyle::segment:
            segment();
            break;
        case DrawLineAnalysisStyle::straight: {
            const auto base = AnalysisCalculate::lineRectIntersections(size, p0, p1);
            const auto other = AnalysisCalculate::lineRectIntersections(size, c0, c1);
            // If either line misses the canvas's edges, both are drawn as plain segments, so the
            // two do not end in different ways.
            if (!base || (complete && !other)) {
                segment();
                break;
            }
            band.moveTo(base->first);
            band.lineTo(base->second);
            lines.moveTo(base->first);
            lines.lineTo(base->second);
            if (complete) {
                auto distance = [](QPointF a, QPointF b) {
                    return std::hypot(a.x() - b.x(), a.y() - b.y());
                };
                // The edge places of the two lines share no order, so from the base's second end
                // the outline goes to the nearer end of the other line. With the base from (0, 10)
                // to (100, 10) and the other from (0, 40) to (100, 40), the nearer one is (100,
                // 40), and the outline does not cross itself.
                const bool firstNearer =
                    distance(other->first, base->second) <= distance(other->second, base->second);
                const QPointF nearer = firstNearer ? other->first : other->second;
                const QPointF farther = firstNearer ? other->second : other->first;
                band.lineTo(nearer);
                band.lineTo(farther);
                lines.moveTo(other->first);
                lines.lineTo(other->second);
            }
            band.closeSubpath();
            break;
        }
        case DrawLineAnalysisStyle::ray: {
            // A ray without edge places ends at its second point.
            const QPointF end = AnalysisCalculate::rayEnd(size, p0, p1).value_or(p1);
            band.moveTo(p0);
            band.lineTo(end);
            lines.moveTo(p0);
            lines.lineTo(end);
            if (complete) {
                const QPointF end2 = AnalysisCalculate::rayEnd(size, c0, c1).value_or(c1);
                lines.moveTo(c0);
                lines.lineTo(end2);
                band.lineTo(end2);
                band.lineTo(c0);
            }
            band.closeSubpath();
            break;
        }
    }
    // Set before the band is copied into the fill and moved to band_: painting and contains() both
    // go by the path's own rule.
    band.setFillRule(Qt::WindingFill);
    strokes_.push_back(lineStroke(std::move(lines)));
    Stroke fill;
    fill.path = band;
    fill.stroked = false;
    // White at 26 of 255, about a tenth, so the chart shows through the band.
    fill.fill = QColor(255, 255, 255, 26);
    strokes_.push_back(std::move(fill));
    band_ = std::move(band);
}

bool AnalysisDrawPassageLayer::isHit(QPointF point, double, const AnalysisCanvasGeometry&) const {
    // A tap has to lie in the band itself; the tolerance is not used. With two points the outline
    // has no area, so no tap falls inside it.
    return !band_.isEmpty() && band_.contains(point);
}

// ---- Broken line

void AnalysisDrawLineBrokenLayer::drawPoints(const std::vector<QPointF>& points,
                                             const AnalysisCanvasGeometry&) {
    clear();
    drawn_.clear();
    if (!model || points.empty()) return;
    QPainterPath path;
    path.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    strokes_.push_back(lineStroke(std::move(path)));
    // Kept for isHit, which measures against the places as last drawn, those of a running drag
    // included.
    drawn_ = points;
}

bool AnalysisDrawLineBrokenLayer::isHit(QPointF point, double tolerance,
                                        const AnalysisCanvasGeometry&) const {
    if (drawn_.empty()) return false;
    for (std::size_t i = 0; i < drawn_.size(); ++i) {
        // The last point is paired with itself, which measures the distance to that point and lets
        // a line of a single point be hit.
        const QPointF next = i + 1 < drawn_.size() ? drawn_[i + 1] : drawn_[i];
        if (AnalysisCalculate::pointSegmentDistance(point, drawn_[i], next) <= tolerance)
            return true;
    }
    // A tap inside the figure closed from the last point back to the first counts too, however far
    // it is from the strokes.
    QPainterPath closed;
    closed.setFillRule(Qt::WindingFill);
    closed.moveTo(drawn_.front());
    for (std::size_t i = 1; i < drawn_.size(); ++i) closed.lineTo(drawn_[i]);
    closed.closeSubpath();
    return closed.contains(point);
}

// ---- Golden section

void AnalysisDrawLineGoldLayer::setModel(std::shared_ptr<DrawLineAnalysisBody> line,
                                         const AnalysisCanvasGeometry& canvas) {
    model = std::move(line);
    if (!model || model->linePoints.size() != 2) return;
    const QPointF a = canvas.screenPoint(model->linePoints.front());
    const QPointF b = canvas.screenPoint(model->linePoints.back());
    // Points without a place are handed on as they are; drawPoints clears the old drawing first
    // and then refuses them.
    drawPoints({a, b}, canvas);
}

void AnalysisDrawLineGoldLayer::drawPoints(const std::vector<QPointF>& points,
                                           const AnalysisCanvasGeometry& canvas) {
    clear();
    range_ = QPainterPath();
    if (!model || points.size() != 2) return;
    const QPointF a = points[0];
    const QPointF b = points[1];
    if (a == QPointF() || b == QPointF()) return;
    const double w = strokeWidth(model->lineThickness);
    const double width = canvas.canvasWidth();

    QPainterPath frame;
    // One stroke runs along the level of a, down the diagonal to b and along the level of b; the
    // upright sides are left open.
    frame.moveTo(b.x(), a.y());
    frame.lineTo(a);
    frame.lineTo(b);
    frame.lineTo(a.x(), b.y());
    double left = std::min(a.x(), b.x());
    double right = std::max(a.x(), b.x());
    if (model->lineStyle == DrawLineAnalysisStyle::ray) {
        // A ray extends both levels from b's side to the canvas's edge: with a.x = 40, b.x = 90
        // and a width of 300 they run from 40 to 300. Points with equal x count as pointing left.
        const double edge = a.x() < b.x() ? width : 0;
        frame.moveTo(b.x(), a.y());
        frame.lineTo(edge, a.y());
        frame.moveTo(b);
        frame.lineTo(edge, b.y());
        left = a.x() < b.x() ? a.x() : 0;
        right = a.x() < b.x() ? width : a.x();
    }
    const double yTop = std::min(a.y(), b.y());
    const double yBottom = std::max(a.y(), b.y());
    // The whole rectangle between the outer levels takes taps, as isHit shows, and not just the
    // strokes.
    range_.addRect(QRectF(QPointF(left, yTop), QPointF(right, yBottom)));
    strokes_.push_back(lineStroke(std::move(frame), kFrameDashes));

    // Prices are read back from the heights, so during a drag the labels follow the places drawn.
    const double topPrice = canvas.price(yTop);
    const double bottomPrice = canvas.price(yBottom);
    const std::int64_t decimals = model->precision.value_or(0);
    QPainterPath levels;
    for (std::size_t i = 0; i < model->goldRatioSelects.size(); ++i) {
        // The choices and the ratios go together by index; a choice without a ratio is skipped.
        if (!model->goldRatioSelects[i] || i >= model->goldRatios.size()) continue;
        const double r = model->goldRatios[i];
        // Ratios count from the top: between y = 100 and y = 300, 0.382 lies at 176.4, and between
        // prices 20 and 10 its label says 16.18, rounded to the line's precision.
        const double y = yTop + r * (yBottom - yTop);
        // A stroke is centred on its path, so moving it up by half its width puts its lower edge
        // on the level.
        levels.moveTo(left, y - w / 2);
        levels.lineTo(right, y - w / 2);
        if (model->goldPriceType == DrawLineGoldPrice::none) continue;
        const QString ratio = decimalText(r, 3);
        const QString price = decimalText(topPrice - r * (topPrice - bottomPrice), decimals);
        Label label;
        const bool onLeft = model->goldPriceType == DrawLineGoldPrice::left;
        // The order of the parts swaps with the side, so that the price stands next to the level
        // and the ratio outside it.
        label.text = onLeft ? ratio + " " + price : price + " " + ratio;
        const QSizeF size = textSize(label.text);
        const double x = onLeft ? left - size.width() - kLabelGap : right + kLabelGap;
        label.frame = QRectF(QPointF(x, y - size.height() / 2), size);
        // The same text beside the level's other end, when that lies on the canvas.
        const double other = onLeft ? right + kLabelGap : left - size.width() - kLabelGap;
        if (other >= 0 && other + size.width() <= width)
            label.otherSide = QRectF(QPointF(other, y - size.height() / 2), size);
        labels_.push_back(std::move(label));
    }
    strokes_.push_back(lineStroke(std::move(levels)));
}

bool AnalysisDrawLineGoldLayer::isHit(QPointF point, double, const AnalysisCanvasGeometry&) const {
    return !range_.isEmpty() && range_.contains(point);
}

// ---- Label layout

namespace {

// Keeps `label` wholly inside `chart` where it can: its other place, or, for a label whose
// middle lies at the chart's heights, a move just far enough in (across, to its other end when
// that lies across the chart). Its other place, once taken or left outside, is gone.
void keepInside(AnalysisDrawLineLayer::Label& label, const QRectF& chart) {
    QRectF& frame = label.frame;
    // An empty chart means there are no bounds.
    if (chart.isEmpty() || chart.contains(frame)) return;
    const auto acrossInside = [&chart](const QRectF& r) {
        return r.left() >= chart.left() && r.right() <= chart.right();
    };
    // A label whose level has left the chart's heights is not pulled in; otherwise it would stick
    // to the edge and name a level that is not in view.
    const double middle = frame.center().y();
    if (label.otherSide && chart.contains(*label.otherSide)) {
        frame = *label.otherSide;
    } else if (middle >= chart.top() && middle <= chart.bottom() &&
               frame.width() <= chart.width() && frame.height() <= chart.height()) {
        if (!acrossInside(frame) && label.otherSide && acrossInside(*label.otherSide))
            frame.moveLeft(label.otherSide->left());
        // The size test above keeps the upper limit from falling below the lower one, as
        // std::clamp requires. In a chart from 0 to 300, a label 40 wide at 280 moves to 260.
        frame.moveLeft(std::clamp(frame.left(), chart.left(), chart.right() - frame.width()));
        frame.moveTop(std::clamp(frame.top(), chart.top(), chart.bottom() - frame.height()));
    }
    // Without this, placeLabels could later send the label to a place that was already judged
    // here.
    label.otherSide.reset();
}

// Whether `frame` covers none of `others`.
bool clearOf(const QRectF& frame, std::span<const QRectF> others) {
    // QRectF::intersects does not count rectangles that merely touch, so labels may stand edge to
    // edge.
    return std::none_of(others.begin(), others.end(),
                        [&frame](const QRectF& other) { return frame.intersects(other); });
}

// Moves `frame` along its level the shortest way until it covers no handle: just beside one of
// them, inside `chart` across where that is given; a place that covers no other label (`taken`)
// goes first. It stays where it is when no such place exists.
void moveOffHandles(QRectF& frame, std::span<const QRectF> handles, std::span<const QRectF> taken,
                    const QRectF& chart) {
    if (clearOf(frame, handles)) return;
    constexpr double kHandleGap = 2;
    std::vector<double> lefts;
    for (const QRectF& handle : handles) {
        // Each handle offers a place on either side: for one from 100 to 115 and a label 40 wide,
        // the left edge goes to 117 or to 58.
        lefts.push_back(handle.right() + kHandleGap);
        lefts.push_back(handle.left() - kHandleGap - frame.width());
    }
    std::optional<QRectF> best;
    bool bestFree = false;
    for (const double left : lefts) {
        QRectF moved = frame;
        moved.moveLeft(left);
        // A place beside one handle may lie on another.
        if (!clearOf(moved, handles)) continue;
        if (!chart.isEmpty() && (moved.left() < chart.left() || moved.right() > chart.right()))
            continue;
        const bool free = clearOf(moved, taken);
        const bool nearer =
            !best || std::abs(left - frame.left()) < std::abs(best->left() - frame.left());
        // A place free of other labels replaces one that is not, even when it is farther off, and
        // is not given up for a covered one. Among equals the shorter move wins.
        if (!best || (free && !bestFree) || (free == bestFree && nearer)) {
            best = moved;
            bestFree = free;
        }
    }
    if (best) frame = *best;
}

// Labels of one layer standing over one another (levels closer than a label's height) move
// apart: each run of labels that would overlap is stacked, a point apart, in the order of their
// heights and centred where they stood, so that each moves as little as the others allow; inside
// `chart` (when given) where its middle lies at the chart's heights. Labels that cover none of
// their column stay where they are.
void spreadApart(std::vector<AnalysisDrawLineLayer::Label>& labels, const QRectF& chart) {
    constexpr double kStackGap = 1;
    const std::size_t n = labels.size();
    // Columns: labels whose widths overlap, directly or through another.
    std::vector<std::size_t> column(n);
    // Each label starts as a column of its own, and column[i] links it towards the label that
    // stands for its group.
    for (std::size_t i = 0; i < n; ++i) column[i] = i;
    const auto root = [&column](std::size_t i) {
        while (column[i] != i) i = column[i];
        return i;
    };
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const QRectF &a = labels[i].frame, &b = labels[j].frame;
            // Linking root to root joins whole groups: when A overlaps B and B overlaps C, all
            // three share a column even if A and C lie apart.
            if (a.left() < b.right() && b.left() < a.right()) column[root(j)] = root(i);
        }
    }
    for (std::size_t c = 0; c < n; ++c) {
        if (root(c) != c) continue;
        std::vector<QRectF*> frames;
        // Pointers, so the moves below change the labels themselves.
        for (std::size_t i = 0; i < n; ++i)
            if (root(i) == c) frames.push_back(&labels[i].frame);
        std::stable_sort(frames.begin(), frames.end(), [](const QRectF* a, const QRectF* b) {
            return a->center().y() < b->center().y();
        });
        // Runs of labels stacked together: their first label, how many, the sum of the tops
        // each would give the run, and the run's height with its gaps.
        struct Run {
            std::size_t first, count;
            double sum, height;
            double top(const QRectF& chart) const {
                // The mean of the tops the labels ask for moves the run as little as possible for
                // all of them together.
                const double wanted = sum / static_cast<double>(count);
                const double middle = wanted + height / 2;
                if (count == 1 || chart.isEmpty() || middle < chart.top() ||
                    middle > chart.bottom())
                    return wanted;
                // height counts a gap after the last label, which the added kStackGap takes off
                // again. The chart's top is applied last, so a run taller than the chart starts at
                // its top and runs out below.
                return std::max(std::min(wanted, chart.bottom() - height + kStackGap), chart.top());
            }
        };
        std::vector<Run> runs;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            runs.push_back({i, 1, frames[i]->top(), frames[i]->height() + kStackGap});
            // A joined run may have moved up onto the one before it, so the test repeats until the
            // last two stand apart.
            while (runs.size() > 1) {
                Run& before = runs[runs.size() - 2];
                const Run& last = runs.back();
                if (before.top(chart) + before.height - kStackGap <= last.top(chart)) break;
                // The labels of the last run now start before.height lower in the joined one, so
                // their wanted tops shrink by that much. Two labels 14 high at 100 and 104 give
                // 100 + (104 - 15) = 189, a mean of 94.5, and end up at 94.5 and 109.5.
                before.sum += last.sum - static_cast<double>(last.count) * before.height;
                before.count += last.count;
                before.height += last.height;
                runs.pop_back();
            }
        }
        for (const Run& run : runs) {
            // A label that overlaps nothing in its column keeps its exact place.
            if (run.count == 1) continue;
            double top = run.top(chart);
            for (std::size_t i = run.first; i < run.first + run.count; ++i) {
                frames[i]->moveTop(top);
                top += frames[i]->height() + kStackGap;
            }
        }
    }
}

}  // namespace

std::vector<std::vector<AnalysisDrawLineLayer::Label>> placeLabels(
    std::span<const AnalysisDrawLineLayer* const> layers, const QRectF& chart,
    std::span<const QRectF> handles) {
    using Label = AnalysisDrawLineLayer::Label;
    // One list per layer, empty for a null one, so the caller can match them by index.
    std::vector<std::vector<Label>> shown(layers.size());
    // The handles first: no label gives way onto one.
    std::vector<QRectF> placed(handles.begin(), handles.end());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (!layers[i]) continue;
        // A copy: the layer's own labels stay where they were drawn, and each call works out the
        // places afresh from there.
        shown[i] = layers[i]->labels();
        for (Label& label : shown[i]) keepInside(label, chart);
        // Labels that do not give way are all settled in this first pass, so those that do can
        // avoid them whatever the order of the layers.
        if (layers[i]->labelsGiveWay()) continue;
        for (const Label& label : shown[i]) placed.push_back(label.frame);
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (!layers[i] || !layers[i]->labelsGiveWay()) continue;
        std::vector<Label*> byHeight;
        for (Label& label : shown[i]) byHeight.push_back(&label);
        // From top to bottom, so where two labels compete, the upper one chooses first.
        std::stable_sort(byHeight.begin(), byHeight.end(), [](const Label* a, const Label* b) {
            return a->frame.top() < b->frame.top();
        });
        auto isFree = [&placed](const QRectF& frame) {
            return std::none_of(placed.begin(), placed.end(),
                                [&frame](const QRectF& other) { return frame.intersects(other); });
        };
        for (Label* label : byHeight) {
            // Never off its level: beside its other end, or where it is.
            if (!isFree(label->frame) && label->otherSide && isFree(*label->otherSide))
                label->frame = *label->otherSide;
            // Recorded even when it had to stay on top of another, so that the labels after it
            // avoid its place too.
            placed.push_back(label->frame);
        }
        spreadApart(shown[i], chart);
    }
    // A label still under a handle moves along its level, out from under it.
    if (!handles.empty()) {
        // Done last, because spreading labels apart can push one onto a handle.
        for (auto& labels : shown) {
            for (Label& label : labels) {
                if (clearOf(label.frame, handles)) continue;
                // Gathered again for each label, since those before it in this loop may have
                // moved.
                std::vector<QRectF> others;
                for (const auto& list : shown)
                    for (const Label& other : list)
                        if (&other != &label) others.push_back(other.frame);
                moveOffHandles(label.frame, handles, others, chart);
            }
        }
    }
    return shown;
}

// ---- Making

std::unique_ptr<AnalysisDrawLineLayer> makeAnalysisLayer(
    const std::shared_ptr<DrawLineAnalysisBody>& line, const AnalysisCanvasGeometry& canvas) {
    // A line without a kind has no layer; addLayer stores the null to keep its place.
    if (!line || !line->lineType) return nullptr;
    std::unique_ptr<AnalysisDrawLineLayer> layer;
    switch (*line->lineType) {
        case DrawAnalysisType::straight:
            layer = std::make_unique<AnalysisDrawStraightLineLayer>();
            break;
        case DrawAnalysisType::tendency:
            layer = std::make_unique<AnalysisDrawTendencyLineLayer>();
            break;
        case DrawAnalysisType::passage:
            layer = std::make_unique<AnalysisDrawPassageLayer>();
            break;
        case DrawAnalysisType::broken:
            layer = std::make_unique<AnalysisDrawLineBrokenLayer>();
            break;
        case DrawAnalysisType::gold:
            layer = std::make_unique<AnalysisDrawLineGoldLayer>();
            break;
    }
    // The virtual call draws the line by its own kind at the canvas's present scale, so the layer
    // comes back ready to paint.
    if (layer) layer->setModel(line, canvas);
    return layer;
}

}  // namespace fc
