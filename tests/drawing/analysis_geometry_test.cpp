// The geometry of the analysis lines and what each layer draws and hits, on a time-line canvas.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drawing/analysis_calculate.h"
#include "drawing/analysis_canvas.h"
#include "drawing/analysis_layers.h"
#include "support/picture.h"

namespace fc {
namespace {

using namespace AnalysisCalculate;

TEST(AnalysisCalculateTest, LineRectIntersections) {
    struct Case {
        QPointF a, b;
        std::optional<std::pair<QPointF, QPointF>> ends;
    };
    const QSizeF box(100, 100);
    const Case cases[] = {
        // Through a corner: the corner counts once, the line keeps two ends.
        {{10, 10}, {20, 20}, std::pair{QPointF(0, 0), QPointF(100, 100)}},
        {{10, 50}, {90, 50}, std::pair{QPointF(0, 50), QPointF(100, 50)}},  // horizontal
        {{30, 10}, {30, 60}, std::pair{QPointF(30, 0), QPointF(30, 100)}},  // vertical
        {{0, 20}, {50, 70}, std::pair{QPointF(0, 20), QPointF(80, 100)}},
        {{20, 0}, {40, 100}, std::pair{QPointF(20, 0), QPointF(40, 100)}},
        {{150, 10}, {150, 60}, std::nullopt},  // vertical outside the box
        {{10, 10}, {10, 10}, std::nullopt},    // one point
        {{0, 150}, {50, 200}, std::nullopt},   // misses the box
        {{0, 100}, {100, 200}, std::nullopt},  // touches one corner only
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lineRectIntersections(box, c.a, c.b), c.ends) << c.a.x() << "," << c.a.y();
    }
}

TEST(AnalysisCalculateTest, PointSegmentDistanceAndRayEnds) {
    struct Case {
        QPointF p, a, b;
        double distance;
    };
    const Case cases[] = {
        {{5, 5}, {0, 0}, {0, 0}, std::hypot(5, 5)},  // a equals b
        {{13, 4}, {0, 0}, {10, 0}, 5},               // beyond b
        {{-3, -4}, {0, 0}, {10, 0}, 5},              // before a
        {{4, 7}, {0, 0}, {10, 0}, 7},                // beside the segment
        {{5, 5}, {0, 0}, {10, 10}, 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(pointSegmentDistance(c.p, c.a, c.b), c.distance);

    const QSizeF box(200, 100);
    // Level: to the edge on b's side.
    EXPECT_EQ(rayEnd(box, {50, 50}, {80, 50}), QPointF(200, 50));
    EXPECT_EQ(rayEnd(box, {80, 50}, {50, 50}), QPointF(0, 50));
    // b higher: the upper edge point, whichever way it runs.
    EXPECT_EQ(rayEnd(box, {100, 60}, {110, 50}), QPointF(160, 0));
    EXPECT_EQ(rayEnd(box, {100, 60}, {90, 50}), QPointF(40, 0));
    EXPECT_EQ(rayEnd(box, {100, 60}, {100, 70}), QPointF(100, 100));
}

// A time-line canvas 300 wide and 220 high; the band runs from 20 (price 110) to 220 (price 90).
class AnalysisLayerTest : public ::testing::Test {
protected:
    AnalysisLayerTest() {
        canvas.resize(300, 220);
        canvas.minPrice = 90;
        canvas.maxPrice = 110;
    }
    std::shared_ptr<DrawLineAnalysisBody> line(DrawAnalysisType type,
                                               std::vector<AnalysisPoint> points) {
        auto l = std::make_shared<DrawLineAnalysisBody>();
        l->lineType = type;
        l->linePoints = std::move(points);
        l->isDone = true;
        return l;
    }
    // The point at (x, y) on the screen.
    AnalysisPoint at(double x, double y) const { return {x, canvas.price(y), std::nullopt}; }

    DrawAnalysisCanvas canvas{true, 20, 0};
};

TEST_F(AnalysisLayerTest, PricesAndHeightsAreExactInverses) {
    EXPECT_DOUBLE_EQ(canvas.heightOf(110), 20);
    EXPECT_DOUBLE_EQ(canvas.heightOf(90), 220);
    for (double y : {20.0, 57.3, 120.0, 219.0})
        EXPECT_NEAR(canvas.heightOf(canvas.price(y)), y, 1e-9);
    canvas.minPrice = canvas.maxPrice = 100;
    EXPECT_DOUBLE_EQ(canvas.heightOf(100), 220);  // an empty range lies on the bottom edge
    EXPECT_DOUBLE_EQ(canvas.price(150), 100);
}

TEST_F(AnalysisLayerTest, TheHorizontalLineIsLabelledInWholeTicksAndHitWithin15Points) {
    struct Case {
        double price;
        std::optional<double> tick;
        std::int64_t precision;
        const char* text;
    };
    const Case cases[] = {{3.27, 0.2, 1, "3.2"},  {3.31, 0.2, 1, "3.4"}, {3.3, 0.2, 1, "3.4"},
                          {3.27, 0.0, 1, "3.3"},  {3.27, {}, 2, "3.27"}, {3500.3, 0.2, 1, "3500.4"},
                          {3500.25, 1, 0, "3500"}};
    for (const auto& c : cases) {
        DrawLineAnalysisBody l;
        l.tickSize = c.tick;
        l.precision = c.precision;
        EXPECT_EQ(AnalysisDrawStraightLineLayer::priceLabel(c.price, l).toStdString(), c.text)
            << c.price;
    }

    auto l = line(DrawAnalysisType::straight, {{40, 100, std::nullopt}});
    l->goldPriceType = DrawLineGoldPrice::right;
    auto layer = makeAnalysisLayer(l, canvas);
    ASSERT_EQ(layer->strokes().size(), 1u);
    EXPECT_EQ(layer->strokes()[0].path.boundingRect(), QRectF(0, 120, 300, 0));
    ASSERT_EQ(layer->labels().size(), 1u);
    const QRectF label = layer->labels()[0].frame;
    EXPECT_DOUBLE_EQ(label.right(), 295);   // ends 5 points from the right edge
    EXPECT_DOUBLE_EQ(label.bottom(), 118);  // 2 points above the line
    for (auto [y, hit] : {std::pair{105.0, true}, {135.0, true}, {104.5, false}, {135.5, false}}) {
        EXPECT_EQ(layer->isHit({299, y}, 15, canvas), hit) << y;
    }
    l->goldPriceType = DrawLineGoldPrice::none;
    layer->setModel(l, canvas);
    EXPECT_TRUE(layer->labels().empty());
}

TEST_F(AnalysisLayerTest, TrendLinesRunByTheirStyleAndAreHitNearTheDrawnPart) {
    auto l = line(DrawAnalysisType::tendency, {at(100, 120), at(150, 120)});
    struct Case {
        DrawLineAnalysisStyle style;
        QPointF start, end;
    };
    const Case cases[] = {{DrawLineAnalysisStyle::segment, {100, 120}, {150, 120}},
                          {DrawLineAnalysisStyle::ray, {100, 120}, {300, 120}},
                          {DrawLineAnalysisStyle::straight, {0, 120}, {300, 120}}};
    for (const auto& c : cases) {
        l->lineStyle = c.style;
        auto layer = makeAnalysisLayer(l, canvas);
        auto& trend = static_cast<AnalysisDrawTendencyLineLayer&>(*layer);
        EXPECT_EQ(trend.startPoint(), c.start);
        EXPECT_EQ(trend.endPoint(), c.end);
        EXPECT_EQ(layer->isHit({250, 130}, 15, canvas), c.end.x() == 300);
    }
    // Drawn right to left, the ray runs to the left edge.
    l->linePoints = {at(150, 120), at(100, 120)};
    l->lineStyle = DrawLineAnalysisStyle::ray;
    auto layer = makeAnalysisLayer(l, canvas);
    EXPECT_EQ(static_cast<AnalysisDrawTendencyLineLayer&>(*layer).endPoint(), QPointF(0, 120));
    // Only its first point: nothing is drawn or hit.
    l->linePoints.pop_back();
    layer = makeAnalysisLayer(l, canvas);
    EXPECT_TRUE(layer->strokes().empty());
    EXPECT_FALSE(layer->isHit({150, 120}, 15, canvas));
}

TEST_F(AnalysisLayerTest, AChannelIsHitInsideItsBandOnceComplete) {
    auto l = line(DrawAnalysisType::passage, {at(50, 100), at(150, 100)});
    auto layer = makeAnalysisLayer(l, canvas);
    auto& channel = static_cast<AnalysisDrawPassageLayer&>(*layer);
    EXPECT_FALSE(layer->isHit({100, 100}, 15, canvas));  // two points: no band yet
    l->linePoints.push_back(at(100, 160));
    layer->setModel(l, canvas);
    EXPECT_EQ(channel.band().boundingRect(), QRectF(50, 100, 100, 60));
    EXPECT_TRUE(layer->isHit({100, 130}, 15, canvas));
    EXPECT_FALSE(layer->isHit({100, 170}, 15, canvas));  // near the parallel line, outside
    // Both ways: the band spans the canvas without crossing itself.
    l->lineStyle = DrawLineAnalysisStyle::straight;
    layer->setModel(l, canvas);
    EXPECT_EQ(channel.band().boundingRect(), QRectF(0, 100, 300, 60));
    EXPECT_TRUE(layer->isHit({280, 130}, 15, canvas));
}

TEST_F(AnalysisLayerTest, BrokenLinesAreHitNearTheirStrokeAndInsideTheirFigure) {
    auto l = line(DrawAnalysisType::broken, {at(50, 50), at(150, 50)});
    auto layer = makeAnalysisLayer(l, canvas);
    EXPECT_TRUE(layer->isHit({100, 64}, 15, canvas));  // two points: near the stroke
    EXPECT_FALSE(layer->isHit({100, 66}, 15, canvas));
    l->linePoints.push_back(at(150, 200));
    layer->setModel(l, canvas);
    EXPECT_TRUE(layer->isHit({130, 120}, 15, canvas));  // inside the triangle, far from strokes
    EXPECT_FALSE(layer->isHit({60, 150}, 15, canvas));
}

TEST_F(AnalysisLayerTest, GoldenSectionLevelsAreLabelledWithTheirRatiosAndPrices) {
    // Upper point at price 4000, lower at 3900, no decimals.
    canvas.minPrice = 3800;
    canvas.maxPrice = 4000;
    auto l = line(DrawAnalysisType::gold, {{200, 3900, std::nullopt}, {100, 4000, std::nullopt}});
    l->precision = 0;
    l->goldRatios = {0.191, 0.382, 0.5, 0.618, 0.809};
    l->goldRatioSelects = {true, true, true, true, true};
    auto layer = makeAnalysisLayer(l, canvas);
    std::vector<std::string> texts;
    for (const auto& label : layer->labels()) {
        texts.push_back(label.text.toStdString());
        EXPECT_DOUBLE_EQ(label.frame.right(), 95);  // 5 points left of the frame
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"0.191 3981", "0.382 3962", "0.500 3950",
                                               "0.618 3938", "0.809 3919"}));
    // Ratio 0 at the upper point, whichever was drawn first; each label stands at its level,
    // also where levels lie closer than a label's height.
    for (std::size_t i = 0; i < layer->labels().size(); ++i)
        EXPECT_DOUBLE_EQ(layer->labels()[i].frame.center().y(), 20 + l->goldRatios[i] * 100)
            << texts[i];
    auto& gold = static_cast<AnalysisDrawLineGoldLayer&>(*layer);
    EXPECT_EQ(gold.hitRegion().boundingRect(), QRectF(100, 20, 100, 100));
    EXPECT_TRUE(layer->isHit({150, 60}, 15, canvas));
    EXPECT_FALSE(layer->isHit({210, 60}, 15, canvas));

    l->goldPriceType = DrawLineGoldPrice::right;
    l->goldRatioSelects = {false, true};
    l->lineStyle = DrawLineAnalysisStyle::ray;
    layer->setModel(l, canvas);
    ASSERT_EQ(layer->labels().size(), 1u);
    EXPECT_EQ(layer->labels()[0].text.toStdString(), "3962 0.382");
    // Drawn right to left, the ray reaches x = 0.
    EXPECT_EQ(gold.hitRegion().boundingRect(), QRectF(0, 20, 200, 100));
}

// A golden section drawn near a horizontal line: a label that would cover the line's price label,
// or one of the section's own above it, stands beside the other end of its level; where that end
// gives room none leaves its level, and the line's label stays.
TEST_F(AnalysisLayerTest, GoldenSectionLabelsKeepTheirLevelsAndCrossToTheFreeEnd) {
    auto horizontal = line(DrawAnalysisType::straight, {at(200, 120)});
    horizontal->precision = 2;
    horizontal->goldPriceType = DrawLineGoldPrice::left;
    auto gold = line(DrawAnalysisType::gold, {at(110, 100), at(190, 180)});
    gold->precision = 2;
    gold->goldPriceType = DrawLineGoldPrice::left;
    gold->goldRatios = {0.191, 0.382, 0.5, 0.618, 0.809};
    gold->goldRatioSelects = {true, true, true, true, true};
    canvas.models = {horizontal, gold};
    canvas.setPriceRange(90, 110, 100);
    ASSERT_EQ(canvas.layers().size(), 2u);
    const auto& own = canvas.layers()[1]->labels();
    ASSERT_EQ(own.size(), 5u);
    const QRectF lineLabel = canvas.layers()[0]->labels().at(0).frame;
    // As drawn, the first level's label covers the line's.
    ASSERT_TRUE(own[0].frame.intersects(lineLabel));

    const auto shown = canvas.shownLabels();
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_EQ(shown[0].size(), 1u);
    EXPECT_EQ(shown[0][0].frame, lineLabel);
    ASSERT_EQ(shown[1].size(), 5u);
    std::vector<bool> crossed;
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& label = shown[1][i];
        EXPECT_EQ(label.text, own[i].text);
        EXPECT_DOUBLE_EQ(label.frame.center().y(), 100 + gold->goldRatios[i] * 80);
        EXPECT_FALSE(label.frame.intersects(lineLabel)) << label.text.toStdString();
        // Left of the frame, or 5 points right of it.
        crossed.push_back(label.frame.left() == 195);
        if (!crossed.back()) {
            EXPECT_EQ(label.frame.right(), 105) << label.text.toStdString();
        }
    }
    EXPECT_EQ(crossed, (std::vector<bool>{true, false, true, false, true}));
    // No room on the other end (the frame reaches the right edge): the labels stay left of the
    // frame, moving apart in the order of their levels where they would cover one another.
    gold->linePoints = {at(110, 100), at(300, 180)};
    canvas.setPriceRange(90, 110, 100);
    const auto beside = canvas.shownLabels()[1];
    ASSERT_EQ(beside.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(beside[i].frame.right(), 105) << beside[i].text.toStdString();
        if (i > 0) {
            EXPECT_GE(beside[i].frame.top(), beside[i - 1].frame.bottom()) << i;
        }
    }
}

// Labels stay wholly inside the chart's band, beside what they label: a horizontal line's under
// the line where the top leaves no room above it; a golden-section label at the other end of its
// level, or else moved in just far enough that it still covers its level.
TEST_F(AnalysisLayerTest, LabelsStayInsideTheChartBesideWhatTheyLabel) {
    auto flat = line(DrawAnalysisType::straight, {at(200, 24)});
    flat->goldPriceType = DrawLineGoldPrice::left;
    // Its upper point above the band, its lower one at the bottom: the first level 8 points
    // under the top, the second 44; the labels left of the frame, which starts at 0.
    auto gold = line(DrawAnalysisType::gold, {at(0, -26), at(150, 215)});
    gold->goldPriceType = DrawLineGoldPrice::left;
    gold->goldRatios = {0.0, 0.224, 0.373};
    gold->goldRatioSelects = {true, true, true};
    canvas.models = {flat, gold};
    canvas.setPriceRange(90, 110, 100);
    ASSERT_EQ(canvas.layers().size(), 2u);
    const QRectF band(0, 20, 300, 200);
    const auto shown = canvas.shownLabels();
    ASSERT_EQ(shown[0].size(), 1u);
    EXPECT_TRUE(band.contains(shown[0][0].frame));
    EXPECT_NEAR(shown[0][0].frame.top(), 24 + 2, 1e-9);  // 2 points under the line
    EXPECT_DOUBLE_EQ(shown[0][0].frame.left(), 5);
    ASSERT_EQ(shown[1].size(), 3u);
    const auto& own = canvas.layers()[1]->labels();
    // The level above the band keeps its label with it, outside.
    EXPECT_EQ(shown[1][0].frame, own[0].frame);
    for (std::size_t i = 1; i < 3; ++i) {
        const QRectF& label = shown[1][i].frame;
        const double level = -26 + gold->goldRatios[i] * 241;
        EXPECT_TRUE(band.contains(label)) << i;
        EXPECT_LE(label.top(), level) << i;
        EXPECT_GE(label.bottom(), level) << i;
        // Beside the frame's right end, the left one being off the canvas.
        EXPECT_DOUBLE_EQ(label.left(), 155) << i;
    }
    EXPECT_NEAR(shown[1][1].frame.top(), 20, 1e-9);                        // moved in from the top
    EXPECT_NEAR(shown[1][2].frame.center().y(), -26 + 0.373 * 241, 1e-9);  // where it stood
}

// Levels closer than a label's height: the section's labels move apart, in the order of their
// levels and each as near its own as the others allow, so that none covers another; with room
// beside the other end of the frame or without, and at the chart's bottom edge.
TEST_F(AnalysisLayerTest, GoldenSectionLabelsCloserThanTheirHeightMoveApart) {
    const struct {
        const char* what;
        double left, top, right, bottom;  // the frame's corners on the screen
    } cases[] = {
        {"room at both ends", 110, 100, 190, 130},
        {"the frame reaches the right edge", 110, 100, 300, 130},
        {"at the bottom of the chart", 110, 190, 300, 219},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto gold = line(DrawAnalysisType::gold, {at(c.left, c.top), at(c.right, c.bottom)});
        gold->precision = 2;
        gold->goldPriceType = DrawLineGoldPrice::left;
        gold->goldRatios = {0.0, 0.382, 0.5, 0.618, 1.0};
        gold->goldRatioSelects = {true, true, true, true, true};
        canvas.models = {gold};
        canvas.setPriceRange(90, 110, 100);
        ASSERT_EQ(canvas.layers().size(), 1u);
        const auto& own = canvas.layers()[0]->labels();
        ASSERT_EQ(own.size(), 5u);
        const double height = own[0].frame.height();
        const double top = c.top, span = c.bottom - c.top;
        ASSERT_LT(0.118 * span, height);  // as drawn, neighbouring labels overlap
        const auto shown = canvas.shownLabels();
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_EQ(shown[0].size(), 5u);
        const QRectF band(0, 20, 300, 200);
        for (std::size_t i = 0; i < 5; ++i) {
            const QRectF& label = shown[0][i].frame;
            const std::string text = shown[0][i].text.toStdString();
            EXPECT_EQ(shown[0][i].text, own[i].text);
            EXPECT_TRUE(band.contains(label)) << text;
            // Near its level: never further than the five labels' height.
            EXPECT_LT(std::abs(label.center().y() - (top + gold->goldRatios[i] * span)), 5 * height)
                << text;
            for (std::size_t j = i + 1; j < 5; ++j) {
                const QRectF& other = shown[0][j].frame;
                EXPECT_FALSE(label.intersects(other))
                    << text << " covers " << own[j].text.toStdString();
                // A lower level's label never stands above a higher one's in the same column.
                if (label.left() < other.right() && other.left() < label.right()) {
                    EXPECT_LT(label.top(), other.top()) << text;
                }
            }
        }
        testing::savePicture("drawing-golden-labels-apart-" + std::to_string(&c - cases), &canvas);
    }
}

TEST_F(AnalysisLayerTest, APointThatCannotBePlacedIsNeverDrawnFromTheCorner) {
    // A K-line canvas whose delegate knows no bar: every point is at (0, 0).
    DrawAnalysisCanvas kline(false, 20, 0);
    kline.resize(300, 220);
    kline.minPrice = 90;
    kline.maxPrice = 110;
    for (auto type : {DrawAnalysisType::tendency, DrawAnalysisType::passage,
                      DrawAnalysisType::broken, DrawAnalysisType::gold}) {
        auto l = line(type, {{0, 100, "2026-12-15 09:01:00"}, {0, 95, "2026-12-15 09:05:00"}});
        auto layer = makeAnalysisLayer(l, kline);
        EXPECT_TRUE(layer->strokes().empty()) << static_cast<int>(type);
        EXPECT_FALSE(layer->isHit({0, 0}, 15, kline));
    }
    // A horizontal line needs only its price.
    auto flat = makeAnalysisLayer(line(DrawAnalysisType::straight, {{0, 100, "x"}}), kline);
    EXPECT_EQ(flat->strokes().size(), 1u);
}

}  // namespace
}  // namespace fc
