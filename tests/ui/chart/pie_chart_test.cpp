#include "ui/chart/pie_chart.h"

#include <QtGui/qimage.h>
#include <QtGui/qpainter.h>
#include <gtest/gtest.h>

namespace ui::chart {
namespace {

PieChart fourSlices(double rotation = 0) {
    PieChart pie;
    for (int i = 0; i < 4; ++i) pie.entries.push_back({25, "s" + std::to_string(i), {}});
    pie.rotationAngle = rotation;
    return pie;
}

TEST(PieChart, SlicesRunClockwiseFromTheRotationAngleWithinTheCircle) {
    const QRectF bounds(0, 0, 200, 200);  // centre (100, 100), radius 100
    struct Case {
        double rotation;
        QPointF at;
        std::optional<std::size_t> slice;
    };
    const Case cases[] = {
        {0, {150, 110}, 0},             // just below 3 o'clock: the first slice
        {0, {90, 150}, 1},              // below the centre, left of it: 90 to 180 degrees
        {0, {50, 90}, 2},               // left, above
        {0, {110, 50}, 3},              // above, right
        {0, {100, 100}, 0},             // the centre belongs to the slice at angle 0
        {0, {5, 5}, std::nullopt},      // a corner of the square: off the circle
        {0, {300, 100}, std::nullopt},  // outside the bounds
        {90, {90, 150}, 0},             // turned a quarter: the first slice starts at 6 o'clock
        {90, {150, 110}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fourSlices(c.rotation).sliceAt(bounds, c.at), c.slice)
            << c.rotation << " " << c.at.x() << "," << c.at.y();
    }
    EXPECT_EQ(PieChart{}.sliceAt(bounds, {150, 110}), std::nullopt);
    EXPECT_DOUBLE_EQ(fourSlices().middleAngle(1), 135);
    // A wide frame: the circle is the centred square's.
    EXPECT_EQ(PieChart::circleRect(QRectF(0, 0, 300, 100)), QRectF(100, 0, 100, 100));
}

TEST(PieChart, DrawsSlicesAroundAHoleWithGapsBetweenThem) {
    PieChart pie = fourSlices();
    pie.sliceColor = Color(1, 0, 0);
    pie.holeColor = Color(0, 0, 1);
    pie.sliceSpace = 4;
    for (auto& e : pie.entries) e.label.clear();  // nothing written over the probed points
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        drawPie(painter, pie, QRectF(0, 0, 200, 200));
    }
    EXPECT_EQ(image.pixelColor(100, 100), QColor(0, 0, 255));  // the hole
    EXPECT_EQ(image.pixelColor(160, 160), QColor(255, 0, 0));  // inside a slice's ring
    EXPECT_EQ(image.pixelColor(175, 100).alpha(), 0);          // the gap at 3 o'clock
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);              // off the circle
}

}  // namespace
}  // namespace ui::chart
