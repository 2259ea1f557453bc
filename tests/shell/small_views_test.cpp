/*
 * Draws the shell's small views (dashed line, margin label, triangle) into images and checks
 * single pixels. Each view is a child of one host widget, which is rendered at a chosen number of
 * pixels per point; small shapes are enlarged so that their edges fall on whole pixels. The host's
 * magenta shows wherever a view paints nothing, which is how gaps and margins are told from drawn
 * parts. The last test only saves pictures in both appearances and compares nothing.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "shell/dashed_line_view.h"
#include "shell/margin_label.h"
#include "shell/triangle_view.h"
#include "support/picture.h"
#include "ui/appearance.h"

namespace fc {
namespace {

using ui::DynamicColor;

const QColor kBehind(Qt::magenta);

// A parent in a colour no view uses, so that what a view leaves transparent shows.
class SmallViewsTest : public ::testing::Test {
protected:
    SmallViewsTest() {
        // Tall enough for the vertical line used below, which runs from point 10 to point 310.
        host_.resize(120, 320);
        ui::setBackground(&host_, DynamicColor(kBehind));
    }
    // Some tests switch the appearance, which is global, so each test hands it on as dark.
    ~SmallViewsTest() override { ui::applyAppearance(ui::Appearance::dark); }

    // The host drawn at `scale` pixels per point; pixel (x, y) of the result is point (x, y) /
    // scale.
    QImage render(qreal scale) {
        QImage image((QSizeF(host_.size()) * scale).toSize(), QImage::Format_ARGB32);
        // Set before painting, so that the painter works in points while the image has scale times
        // as many pixels each way: at 8 the host becomes 960 by 2560.
        image.setDevicePixelRatio(scale);
        // A new QImage holds undefined pixels until it is filled.
        image.fill(Qt::black);
        host_.render(&image);
        return image;
    }

    // A value, not a pointer: the views made with it as parent are deleted with it, so the tests
    // keep plain pointers and never delete them.
    QWidget host_;
};

// Each channel may differ by up to the tolerance, which absorbs the blending at antialiased edges.
// Alpha is not compared.
bool same(const QColor& a, const QColor& b, int tolerance = 8) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The runs of rows (from the top) in which pixel column x shows `color`.
std::vector<std::pair<int, int>> runs(const QImage& image, int x, const QColor& color) {
    std::vector<std::pair<int, int>> out;
    int start = -1;
    // Goes one step past the last row, where `on` is false without a pixel being read, so a run
    // that touches the bottom edge is closed as well. A run is stored as its first row and the row
    // after its last: rows 80 to 95 give (80, 96).
    for (int y = 0; y <= image.height(); ++y) {
        bool on = y < image.height() && same(image.pixelColor(x, y), color, 40);
        if (on && start < 0) start = y;
        if (!on && start >= 0) {
            out.emplace_back(start, y);
            start = -1;
        }
    }
    return out;
}

TEST_F(SmallViewsTest, DashedVerticalLineDrawsTwoOnTwoOffFromTopToBottom) {
    const QColor dash(0, 200, 0);
    auto* line =
        makeView<DashedLineView>(true, DynamicColor(QColor(Qt::blue)), DynamicColor(dash), false,
                                 std::vector<double>{2, 2}, QRectF(10, 10, 1, 300), 0.5, &host_);
    EXPECT_TRUE(line->shapeLayer());
    const qreal scale = 8;  // the 0.5-point stroke is 4 pixels wide
    QImage image = render(scale);
    // The stroke covers pixel columns 80 to 83, so column 82 lies inside it.
    std::vector<std::pair<int, int>> dashes = runs(image, 10 * 8 + 2, dash);
    ASSERT_EQ(dashes.size(), 75u);                     // 300 points at a period of 4
    for (std::size_t i = 2; i < dashes.size(); ++i) {  // the first dash's round cap is cut off
        // A period of 4 points is 32 pixels from start to start. The loop begins with the distance
        // from the second dash to the third, so the clipped first one is not measured.
        EXPECT_EQ(dashes[i].first - dashes[i - 1].first, 4 * 8) << i;
    }
    EXPECT_LE(dashes.front().first, 10 * 8 + 1);
    // The 75th dash starts 74 periods, or 296 points, below the top, so the pattern has to reach
    // at least that far down.
    EXPECT_GE(dashes.back().second, (10 + 296) * 8);
    // Between the dashes, and beside the stroke, the view is transparent.
    EXPECT_EQ(image.pixelColor(10 * 8 + 2, (10 + 3) * 8), kBehind);
    // One point down is within the first dash, but column 86 is to the right of the stroke; the
    // sample three points down, above, is in the first gap.
    EXPECT_EQ(image.pixelColor(10 * 8 + 6, (10 + 1) * 8), kBehind);
}

TEST_F(SmallViewsTest, SwitchingBetweenDashedAndSolid) {
    const QColor dash(0, 200, 0);
    auto* line =
        makeView<DashedLineView>(true, DynamicColor(QColor(Qt::blue)), DynamicColor(dash), true,
                                 std::vector<double>{2, 2}, QRectF(0, 0, 100, 1), 1, &host_);
    // The same view is switched, not made again, so the layer that held the dashes has to go;
    // otherwise it would still be drawn over the solid line.
    line->update(false, std::vector<double>{2, 2}, DynamicColor(QColor(Qt::blue)),
                 DynamicColor(dash));
    EXPECT_FALSE(line->shapeLayer());
    QImage solid = render(1);
    // Points 2 and 3 would be a gap in the dashed form; here they must be filled like the rest.
    for (int x : {0, 1, 2, 3, 50, 99}) EXPECT_EQ(solid.pixelColor(x, 0), QColor(Qt::blue)) << x;

    line->update(true, std::vector<double>{2, 2}, DynamicColor(QColor(Qt::blue)),
                 DynamicColor(dash));
    EXPECT_TRUE(line->shapeLayer());
    // Four pixels per point put the samples well inside a dash and a gap: pixel 4 is 1 point
    // along, pixel 12 is 3 points along.
    QImage dashed = render(4);
    EXPECT_TRUE(same(dashed.pixelColor(4, 1), dash))
        << dashed.pixelColor(4, 1).name().toStdString();  // 1 pt
    EXPECT_EQ(dashed.pixelColor(12, 1), kBehind);         // 3 pt: a gap, transparent
}

TEST_F(SmallViewsTest, LinesFollowTheirNamedColours) {
    auto* line = makeView<DashedLineView>(false, DynamicColor::named("c.separator"), std::nullopt,
                                          true, std::nullopt, QRectF(0, 0, 100, 1), 1, &host_);
    // The view is made once, before the loop, so it has to look its colour up again after each
    // change of appearance.
    for (ui::Appearance a : {ui::Appearance::light, ui::Appearance::dark}) {
        ui::applyAppearance(a);
        EXPECT_EQ(render(1).pixelColor(50, 0), ui::namedQColor("c.separator", a));
    }
    EXPECT_EQ(line->lineDashPattern(), std::nullopt);
}

TEST_F(SmallViewsTest, DashesAreLaidOutOnlyWhenDrawn) {
    const QColor dash(0, 200, 0);
    // Made with an empty rectangle, so there is no length to lay dashes along yet.
    auto* line = makeView<DashedLineView>(true, std::nullopt, DynamicColor(dash), false,
                                          std::vector<double>{2, 2}, QRectF(), 0.5, &host_);
    line->setGeometry(10, 10, 1, 300);  // resized, never redrawn
    EXPECT_TRUE(runs(render(8), 10 * 8 + 2, dash).empty());
    // The explicit redraw lays the dashes out for the current size: 300 points at a period of 4
    // give the 75 runs. Whoever resizes such a line has to call this afterwards.
    line->drawLine();
    EXPECT_EQ(runs(render(8), 10 * 8 + 2, dash).size(), 75u);
}

TEST_F(SmallViewsTest, MarginLabelKeepsItsTextInside) {
    // Twenty full-width characters at 12 pixels need about 240 pixels and the label is 50 wide, so
    // the text overflows and only the margins keep it off the edges.
    auto* label = new MarginLabel(QString(20, QChar(u'国')), &host_);
    EXPECT_EQ(label->leftMargin(), 5);
    EXPECT_EQ(label->rightMargin(), 5);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    label->setGeometry(0, 0, 50, 20);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);

    // Gives the first and last pixel columns that differ from the host's colour, or -1 for both if
    // nothing was drawn. Columns are visited from left to right, so the last assignment is the
    // rightmost one.
    auto inked = [&](Qt::Alignment alignment) {
        label->setAlignment(alignment | Qt::AlignVCenter);
        QImage image = render(1);
        int first = -1;
        int last = -1;
        for (int x = 0; x < 50; ++x)
            for (int y = 0; y < 20; ++y)
                if (image.pixelColor(x, y) != kBehind) {
                    if (first < 0) first = x;
                    last = x;
                }
        return std::pair{first, last};
    };
    EXPECT_EQ(inked(Qt::AlignLeft).first, 5);
    // 50 less the right margin of 5 is 45, so column 44 is the last that may hold ink.
    EXPECT_LT(inked(Qt::AlignRight).second, 45);

    QLabel plain(label->text());
    plain.setFont(font);
    // The hint equals that of a plain label with the same text and font, so a layout that sizes
    // the label by its hint leaves no extra room for the margins.
    EXPECT_EQ(label->sizeHint(), plain.sizeHint());  // the margins add nothing
    label->setLeftMargin(0);
    label->setRightMargin(2);
    EXPECT_LE(inked(Qt::AlignLeft).first, 1);
    EXPECT_EQ(label->sizeHint(), plain.sizeHint());
}

TEST_F(SmallViewsTest, TrianglePointsLeft) {
    auto* triangle = makeView<TriangleView>(&host_);
    triangle->setGeometry(0, 0, 8, 10);
    QImage image = render(8);
    const QColor fill = ui::namedQColor("c.line.common.4");
    const QColor background = ui::namedQColor("c.bg");
    // Takes points and reads the pixel at scale 8: (7.6, 0.5) becomes pixel (60, 4).
    auto at = [&](double x, double y) {
        return image.pixelColor(static_cast<int>(x * 8), static_cast<int>(y * 8));
    };
    EXPECT_TRUE(same(at(0.5, 5), fill));    // beside the apex at (0, 5)
    EXPECT_TRUE(same(at(7.6, 0.5), fill));  // the base along the right edge
    EXPECT_TRUE(same(at(7.6, 9.5), fill));
    EXPECT_TRUE(same(at(0.5, 0.5), background));
    EXPECT_TRUE(same(at(0.5, 9.5), background));
    // Halfway across, at x = 4, the triangle reaches from y = 2.5 to 7.5, so y = 1 is background
    // and y = 5 is fill.
    EXPECT_TRUE(same(at(4, 1), background));
    EXPECT_TRUE(same(at(4, 5), fill));
}

TEST_F(SmallViewsTest, Pictures) {
    host_.resize(240, 120);
    // Replaces the fixture's magenta, so that the pictures show the views on the background they
    // have in the app.
    ui::setBackground(&host_, DynamicColor::named("c.bg"));
    makeView<DashedLineView>(true, std::nullopt, DynamicColor::named("c.line.dash"), true,
                             std::vector<double>{2, 2}, QRectF(10, 20, 220, 1), 1, &host_);
    makeView<DashedLineView>(true, std::nullopt, DynamicColor::named("c.line.reticle"), false,
                             std::vector<double>{2, 2}, QRectF(205, 10, 1, 100), 0.5, &host_);
    makeView<DashedLineView>(false, DynamicColor::named("c.separator"), std::nullopt, true,
                             std::nullopt, QRectF(10, 60, 220, 1), 1, &host_);
    auto* label = new MarginLabel("浮动盈亏 +1,250.00", &host_);
    label->setGeometry(10, 70, 185, 24);
    auto* triangle = makeView<TriangleView>(&host_);
    triangle->setGeometry(220, 77, 8, 10);
    for (ui::Appearance a : {ui::Appearance::light, ui::Appearance::dark}) {
        // The views are built once and drawn in both appearances, relying on their named colours
        // to follow the change.
        ui::applyAppearance(a);
        testing::savePicture(a == ui::Appearance::light ? "small_views_light" : "small_views_dark",
                             &host_);
    }
}

}  // namespace
}  // namespace fc
