#pragma once

#include <QtCore/qrect.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/color.h"
#include "ui/font.h"

class QPainter;

namespace ui::chart {

// One slice: its share of the whole, its label and an optional named image drawn in it.
struct PieEntry {
    double value = 0.0;
    std::string label;
    std::string icon;  // a named image; empty: none
};

// A pie (a ring with a hole) whose slices are laid clockwise from the rotation angle, with a
// text in the hole. Geometry is in the pie's own points: the circle fills the largest centred
// square of the bounds.
struct PieChart {
    std::vector<PieEntry> entries;
    double rotationAngle = 0.0;  // degrees, clockwise from 3 o'clock
    Color sliceColor{0.5, 0.5, 0.5};
    double sliceSpace = 0.0;  // points of gap between slices
    bool drawIcons = true;
    double iconSize = 22.0;
    Font entryLabelFont = Font::system(12);
    Color entryLabelColor{0, 0, 0};
    bool drawHole = true;
    double holeRadiusPercent = 50.0;
    Color holeColor{1, 1, 1};
    double transparentCircleRadiusPercent = 0.0;
    std::optional<Color> transparentCircleColor;
    std::string centerText;
    Font centerTextFont = Font::system(12);
    Color centerTextColor{0, 0, 0};
    double phase = 1.0;  // 0 ... 1: how much of the pie an opening animation has drawn

    // The circle inside `bounds`.
    static QRectF circleRect(const QRectF& bounds);
    // The slice under `point`, by its angle from the centre, when the point lies within the
    // circle (the hole included); nothing outside it or without slices.
    std::optional<std::size_t> sliceAt(const QRectF& bounds, QPointF point) const;
    // The middle angle of a slice, degrees clockwise from 3 o'clock.
    double middleAngle(std::size_t index) const;
};

// Draws the pie into `bounds` with `painter`, antialiased.
void drawPie(QPainter& painter, const PieChart& pie, const QRectF& bounds);

}  // namespace ui::chart
