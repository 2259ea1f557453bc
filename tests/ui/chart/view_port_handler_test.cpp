/*
 * Checks how a chart's view port derives its content rect from size and offsets, and how it limits
 * the zoom and pan matrix. The tests share one small handler whose 100 × 50 content rect keeps the
 * expected numbers easy to work out. refresh() clamps a matrix and stores it, while zoom() and
 * translate() compute a candidate from the stored matrix and leave the handler as it was.
 */
#include "ui/chart/view_port_handler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ui::chart {
namespace {

// A chart 120 × 70 whose content rect is 100 × 50 at (10, 10).
ViewPortHandler makeHandler() {
    ViewPortHandler vp;
    vp.setChartDimens(120, 70);
    vp.restrainViewPort(10, 10, 10, 10);
    return vp;
}

TEST(ViewPortHandlerTest, ContentRectFollowsSizeAndOffsets) {
    ViewPortHandler vp = makeHandler();
    EXPECT_EQ(vp.contentRect(), (Rect{10, 10, 100, 50}));
    vp.setChartDimens(220, 170);  // the offsets stay
    EXPECT_EQ(vp.contentRect(), (Rect{10, 10, 200, 150}));
    EXPECT_DOUBLE_EQ(vp.offsetRight(), 10);
    EXPECT_DOUBLE_EQ(vp.offsetBottom(), 10);
    // 220 − 300 would be −80, so the width has to stop at 0.
    vp.restrainViewPort(300, 0, 0, 0);  // offsets wider than the chart leave an empty rect
    EXPECT_DOUBLE_EQ(vp.contentWidth(), 0);
}

TEST(ViewPortHandlerTest, KeepsTheMatrixWithinItsLimits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double minScale, maxScale, dragOffset;
        AffineTransform in;
        double scaleX, transX, scaleY, transY;
    };
    // Horizontal translation may run from −100 × (scale − 1) − dragOffset to dragOffset: at scale
    // 2 with offset 15 that is −115 to 15. Vertical translation has the opposite sign, from 0 to
    // 50 × (scale − 1), so at scale 2 an input of 80 comes back as 50.
    const Case cases[] = {
        {"unchanged", 1, 10, 0, {2, 0, 0, 1, -50, 0}, 2, -50, 1, 0},
        {"scale below the minimum", 1.5, 10, 0, {1, 0, 0, 1, 0, 0}, 1.5, 0, 1, 0},
        {"scale above the maximum", 1, 3, 0, {8, 0, 0, 1, 0, 0}, 3, 0, 1, 0},
        {"maximum below the minimum", 2, 0.5, 0, {1, 0, 0, 1, 0, 0}, 2, 0, 1, 0},
        {"not a number", 1, 10, 0, {nan, 0, 0, nan, nan, nan}, 1, 0, 1, 0},
        {"dragged past the left end", 1, 10, 0, {2, 0, 0, 1, 40, 0}, 2, 0, 1, 0},
        {"dragged past the right end", 1, 10, 0, {2, 0, 0, 1, -130, 0}, 2, -100, 1, 0},
        {"drag offset allows a little more", 1, 10, 15, {2, 0, 0, 1, -130, 0}, 2, -115, 1, 0},
        {"drag offset at the left end", 1, 10, 15, {2, 0, 0, 1, 40, 0}, 2, 15, 1, 0},
        {"zoomed out to all content", 1, 10, 15, {1, 0, 0, 1, -30, 0}, 1, -15, 1, 0},
        {"vertical: content bottom stays at or below the rect's",
         1,
         10,
         0,
         {1, 0, 0, 2, 0, -5},
         1,
         0,
         2,
         0},
        {"vertical: content top stays at or above the rect's",
         1,
         10,
         0,
         {1, 0, 0, 2, 0, 80},
         1,
         0,
         2,
         50},
    };
    for (const Case& c : cases) {
        ViewPortHandler vp = makeHandler();
        // The maximum goes in before the minimum, so the row with 0.5 and 2 passes through a
        // crossed pair of limits; the minimum must win.
        vp.setMaximumScaleX(c.maxScale);
        vp.setMinimumScaleX(c.minScale);
        vp.setMaximumScaleY(c.maxScale);
        vp.setMinimumScaleY(1);
        vp.setDragOffsetX(c.dragOffset);
        const AffineTransform& m = vp.refresh(c.in);
        // EXPECT_DOUBLE_EQ fails on NaN, so a NaN that survived the clamp would show up here.
        EXPECT_DOUBLE_EQ(m.a, c.scaleX) << c.name;
        EXPECT_DOUBLE_EQ(m.tx, c.transX) << c.name;
        EXPECT_DOUBLE_EQ(m.d, c.scaleY) << c.name;
        EXPECT_DOUBLE_EQ(m.ty, c.transY) << c.name;
        EXPECT_EQ(m.b, 0) << c.name;
        EXPECT_EQ(m.c, 0) << c.name;
    }
}

TEST(ViewPortHandlerTest, NewLimitsApplyToThePresentMatrix) {
    ViewPortHandler vp = makeHandler();
    // −300 is exactly the right end at scale 4: 100 × (4 − 1).
    vp.refresh({4, 0, 0, 1, -300, 0});
    vp.setMaximumScaleX(2);
    EXPECT_DOUBLE_EQ(vp.scaleX(), 2);
    EXPECT_DOUBLE_EQ(vp.transX(), -100);  // was beyond the new right end
}

TEST(ViewPortHandlerTest, ZoomKeepsTheContentUnderThePivot) {
    ViewPortHandler vp = makeHandler();
    vp.refresh({2, 0, 0, 1, -40, 0});
    // The content point under chart x 60: (60 - 10 - (-40)) / 2 = 45 points into the content.
    AffineTransform m = vp.zoom(1.5, 1, {60, 35});
    // The new scale is 2 × 1.5 = 3, so tx must be 50 − 45 × 3 = −85 to hold content point 45 in
    // place.
    EXPECT_DOUBLE_EQ(m.a, 3);
    EXPECT_DOUBLE_EQ((60 - 10 - m.tx) / m.a, 45);
    EXPECT_DOUBLE_EQ(m.ty, 0);
    EXPECT_DOUBLE_EQ(vp.scaleX(), 2);  // not applied until refreshed

    // Starts from the stored tx of −40, not from the zoom result above. The ty of 3 lies outside
    // the limits for scale 1, which shows that translate() does not clamp.
    AffineTransform moved = vp.translate(-7, 3);
    EXPECT_DOUBLE_EQ(moved.tx, -47);
    EXPECT_DOUBLE_EQ(moved.ty, 3);
}

}  // namespace
}  // namespace ui::chart
