/*
 * Computes the angles of a pie's slices, finds the slice under a point and paints the whole pie.
 * Angles run in degrees clockwise from 3 o'clock, and each slice's sweep is its share of the
 * summed values. Drawing, hit testing and label placement all count negative values as zero, which
 * keeps their angles in agreement. Painting goes from the slices to the ring and hole, then to the
 * labels and the centre text, so later parts cover earlier ones.
 */
#include "ui/chart/pie_chart.h"

#include <QtGui/qpainter.h>
#include <QtGui/qpainterpath.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/dynamic_color.h"
#include "ui/named_image.h"
#include "ui/text_metrics.h"

namespace ui::chart {

namespace {

double total(const std::vector<PieEntry>& entries) {
    double sum = 0;
    // NaN counts as zero too, because std::max returns its first argument when the comparison
    // fails. Code that divides by this sum must clamp values the same way, or the sweeps no longer
    // add up to 360.
    for (const auto& e : entries) sum += std::max(0.0, e.value);
    return sum;
}

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Screen y grows downward, so rising degrees turn clockwise: 90 lies straight below the centre.
QPointF onCircle(QPointF centre, double radius, double degrees) {
    return {centre.x() + radius * std::cos(radians(degrees)),
            centre.y() + radius * std::sin(radians(degrees))};
}

}  // namespace

QRectF PieChart::circleRect(const QRectF& bounds) {
    const double d = std::min(bounds.width(), bounds.height());
    return {bounds.center().x() - d / 2, bounds.center().y() - d / 2, d, d};
}

// For values 1, 1 and 2 without rotation, the slices start at 0, 90 and 180, so index 2 gives 180
// + 90 = 270. The result is not wrapped to 360. An index out of range, or a sum of zero, gives the
// rotation angle.
double PieChart::middleAngle(std::size_t index) const {
    const double sum = total(entries);
    if (sum <= 0 || index >= entries.size()) return rotationAngle;
    double start = rotationAngle;
    for (std::size_t i = 0; i < index; ++i) start += 360.0 * std::max(0.0, entries[i].value) / sum;
    return start + 180.0 * std::max(0.0, entries[index].value) / sum;
}

// Works on the full pie: the opening phase and the gaps between slices are not considered.
std::optional<std::size_t> PieChart::sliceAt(const QRectF& bounds, QPointF point) const {
    const double sum = total(entries);
    if (sum <= 0) return std::nullopt;
    const QRectF circle = circleRect(bounds);
    const QPointF d = point - circle.center();
    if (std::hypot(d.x(), d.y()) > circle.width() / 2) return std::nullopt;
    double angle = std::atan2(d.y(), d.x()) * 180.0 / std::numbers::pi - rotationAngle;
    // fmod keeps the sign of its argument, so 360 is added and the remainder taken again. A point
    // straight above the centre is at -90; with a rotation of 30 that becomes -120 and then 240.
    angle = std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0);
    double start = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const double sweep = 360.0 * std::max(0.0, entries[i].value) / sum;
        // The strict comparison passes over slices of zero sweep. The starts count from 0 because
        // the rotation was already taken off the angle.
        if (angle < start + sweep) return i;
        start += sweep;
    }
    // Rounding can leave the summed sweeps just short of 360, and an angle in that sliver goes to
    // the last slice. A positive sum guarantees that there is one.
    return entries.size() - 1;
}

void drawPie(QPainter& painter, const PieChart& pie, const QRectF& bounds) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF circle = PieChart::circleRect(bounds);
    const QPointF centre = circle.center();
    const double radius = circle.width() / 2;
    // Stays 0 without a hole, which turns the rings below into full wedges and also suppresses the
    // centre text.
    const double holeRadius = pie.drawHole ? radius * pie.holeRadiusPercent / 100.0 : 0.0;
    const double sum = total(pie.entries);
    const double phase = std::clamp(pie.phase, 0.0, 1.0);

    // Slices as ring segments around the hole, each cut back by half the gap on both sides.
    QPainterPath hole;
    hole.addEllipse(centre, holeRadius, holeRadius);
    QPainterPathStroker gapStroker;
    gapStroker.setWidth(pie.sliceSpace);
    double start = pie.rotationAngle;
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(pie.sliceColor));
    for (const PieEntry& e : pie.entries) {
        if (sum <= 0) break;
        // The phase shrinks each sweep and, through the running start, pulls the slices together:
        // four equal slices at phase 0.5 take 45 degrees each and fill half the circle.
        const double sweep = 360.0 * std::max(0.0, e.value) / sum * phase;
        QPainterPath path;
        path.moveTo(centre);
        // Qt measures angles counter-clockwise from 3 o'clock; ours go clockwise.
        path.arcTo(circle, -start, -sweep);
        path.closeSubpath();
        if (holeRadius > 0) path = path.subtracted(hole);
        // A lone entry gets no gap, which would otherwise show as a slit in a full circle.
        if (pie.sliceSpace > 0 && pie.entries.size() > 1) {
            for (double edge : {start, start + sweep}) {
                QPainterPath line;
                line.moveTo(centre);
                // The line runs 2 points past the rim so that the cut goes right through the
                // curved outer edge.
                line.lineTo(onCircle(centre, radius + 2, edge));
                path = path.subtracted(gapStroker.createStroke(line));
            }
        }
        painter.drawPath(path);
        start += sweep;
    }
    // The transparent ring around the hole, then the hole.
    if (pie.drawHole && pie.transparentCircleColor && pie.transparentCircleRadiusPercent > 0) {
        const double r = radius * pie.transparentCircleRadiusPercent / 100.0;
        painter.setBrush(toQColor(*pie.transparentCircleColor));
        QPainterPath ring;
        ring.addEllipse(centre, r, r);
        // Taking the hole out leaves only the band outside it; a radius no larger than the hole's
        // leaves nothing to paint.
        painter.drawPath(ring.subtracted(hole));
    }
    if (pie.drawHole && holeRadius > 0) {
        painter.setBrush(toQColor(pie.holeColor));
        painter.drawEllipse(centre, holeRadius, holeRadius);
    }
    // Labels and icons in the middle of each slice's ring.
    if (sum > 0 && phase >= 1.0) {
        // With a radius of 100 and a hole of 50 percent, labels sit at 75. They wait for the full
        // phase because middleAngle ignores the phase and would place them off the partly opened
        // slices.
        const double labelRadius = (radius + holeRadius) / 2;
        const QFont font = qtFont(pie.entryLabelFont);
        painter.setFont(font);
        for (std::size_t i = 0; i < pie.entries.size(); ++i) {
            const PieEntry& e = pie.entries[i];
            const QPointF at = onCircle(centre, labelRadius, pie.middleAngle(i));
            if (pie.drawIcons && !e.icon.empty() && hasNamedImage(e.icon)) {
                const QIcon icon = namedImage(e.icon);
                icon.paint(&painter, QRectF(at.x() - pie.iconSize / 2, at.y() - pie.iconSize / 2,
                                            pie.iconSize, pie.iconSize)
                                         .toRect());
            }
            if (!e.label.empty()) {
                painter.setPen(toQColor(pie.entryLabelColor));
                QRectF box(at.x() - 60, at.y() - 20, 120, 40);
                painter.drawText(box, Qt::AlignCenter, QString::fromStdString(e.label));
            }
        }
    }
    if (!pie.centerText.empty() && holeRadius > 0) {
        painter.setFont(qtFont(pie.centerTextFont));
        painter.setPen(toQColor(pie.centerTextColor));
        // The box is the square around the hole, so long text wraps at the hole's diameter.
        QRectF box(centre.x() - holeRadius, centre.y() - holeRadius, 2 * holeRadius,
                   2 * holeRadius);
        painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap,
                         QString::fromStdString(pie.centerText));
    }
    painter.restore();
}

}  // namespace ui::chart
