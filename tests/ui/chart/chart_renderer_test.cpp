/*
 * Checks how charts become labels, pixels and movement. Tick values and number texts are tested as
 * plain functions; whole charts are rendered to images and probed at chosen points; a ChartWidget
 * is dragged and pinched while a second chart follows it. The pixel tests set data and axis
 * bounds, call notifyDataSetChanged(), render, and then ask pixelForValues() where a value lies,
 * so the probes follow the chart's own transform. They share a fixture that switches off whatever
 * could leave ink besides the part under test.
 */
#include "ui/chart/chart_renderer.h"

#include <QtGui/qcolor.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/picture.h"
#include "support/ui_driver.h"
#include "ui/chart/chart_widget.h"
#include "ui/dynamic_color.h"

namespace ui::chart {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Image pixels for each chart point, so the 200-point fixture gives an image 600 pixels wide.
constexpr double kScale = 3.0;
// The colours must differ by more than the tolerance of near() in at least one channel: green is
// about 51 here, 179 in kFall and 255 in white.
constexpr Color kRise{0.9, 0.2, 0.2};
constexpr Color kFall{0.1, 0.7, 0.3};
constexpr Color kWhite{1, 1, 1};

TEST(AxisLabelValues, ForcedNiceAndUnusableRanges) {
    struct Case {
        double min, max;
        int count;
        bool force;
        std::vector<double> expected;
    };
    // Forced labels divide the range evenly with both ends included: 5 over 0 to 10 lie 10 / 4 =
    // 2.5 apart. Otherwise the count is a wish and the labels are multiples of a round step: 5
    // over 0 to 100 gives steps of 20 and so six labels, and 1.3 to 1.9 starts at 1.4, the first
    // multiple of 0.2 inside. No count or a range that is not finite gives no labels.
    const Case cases[] = {
        {0, 10, 5, true, {0, 2.5, 5, 7.5, 10}},
        {3, 3, 1, true, {3}},
        {0, 100, 5, false, {0, 20, 40, 60, 80, 100}},
        {-0.03, 0.03, 4, false, {-0.02, 0, 0.02}},
        {1.3, 1.9, 3, false, {1.4, 1.6, 1.8}},
        {0, 10, 0, true, {}},
        {0, NAN, 5, true, {}},
        {0, INFINITY, 5, false, {}},
    };
    for (const Case& c : cases) {
        YAxis axis(AxisDependency::left);
        axis.setAxisMinimum(c.min);
        axis.setAxisMaximum(c.max);
        axis.setLabelCount(c.count, c.force);
        auto values = computeAxisLabelValues(axis);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(values.size(), c.expected.size()) << c.min << ".." << c.max;
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_NEAR(values[i], c.expected[i], 1e-12) << c.min << ".." << c.max;
        }
    }
    // Granularity keeps labels at least one unit apart.
    XAxis x;
    x.setAxisMinimum(0);
    x.setAxisMaximum(3);
    x.setLabelCount(10);
    // Ten labels over 0 to 3 would otherwise ask for steps of about 0.3.
    x.granularityEnabled = true;
    EXPECT_THAT(computeAxisLabelValues(x), ElementsAre(0, 1, 2, 3));
}

TEST(AxisLabelValues, TextsNeverShowMinusZeroOrNonNumbers) {
    // Rounded to two places this is zero, and plain formatting would keep the sign and write
    // "-0.00". The next value rounds to a real -0.01 and keeps its sign.
    EXPECT_EQ(axisNumberText(-0.001, 2), "0.00");
    EXPECT_EQ(axisNumberText(-0.006, 2), "-0.01");
    EXPECT_EQ(axisNumberText(3012.5, 1), "3012.5");
    EXPECT_EQ(axisNumberText(NAN, 2), "");
    EXPECT_EQ(axisNumberText(INFINITY, 2), "");

    // The default renderer writes enough digits for the interval, or the axis' own decimals.
    auto chart = std::make_shared<CombinedChart>();
    chart->leftAxis().setAxisMinimum(1.3);
    chart->leftAxis().setAxisMaximum(1.9);
    chart->leftAxis().setLabelCount(3);
    // Three labels over 1.3 to 1.9 are 0.2 apart, so one decimal is enough; labelDecimals, once
    // set, wins over that.
    EXPECT_EQ(chart->leftYAxisRenderer->axisLabelText(1.4, 0), "1.4");
    chart->leftAxis().labelDecimals = 3;
    EXPECT_EQ(chart->leftYAxisRenderer->axisLabelText(1.4, 0), "1.400");
}

// QImage::save() does not create folders, so the folder has to be there first.
void save(const QImage& image, const std::string& name) {
    std::filesystem::create_directories(fc::testing::picturesFolder());
    image.save(QString::fromStdString((fc::testing::picturesFolder() / (name + ".png")).string()));
}

// A chart 200 × 150 with a content rect of 180 × 130 at (10, 10) and a white background.
struct RenderFixture : ::testing::Test {
    CombinedChart chart;
    // With the minimum offset at 0 and the axes and legend off, the extra offsets alone fix the
    // content rect, and a test switches back on just what it looks at.
    RenderFixture() {
        chart.setMinOffset(0);
        chart.setExtraOffsets({10, 10, 10, 10});
        chart.setFrameSize(200, 150);
        chart.backgroundColor = kWhite;
        chart.leftAxis().drawGridLines = false;
        chart.rightAxis().drawGridLines = false;
        chart.leftAxis().drawAxisLine = false;
        chart.rightAxis().drawAxisLine = false;
        chart.leftAxis().enabled = false;
        chart.rightAxis().enabled = false;
        chart.xAxis().enabled = false;
        chart.legend().enabled = false;
    }
    // Takes a place in chart points and returns the pixel that covers it: x = 10.4 gives 31.2 and
    // so column 31.
    QColor at(const QImage& image, Point p) const {
        return image.pixelColor(static_cast<int>(std::floor(p.x * kScale)),
                                static_cast<int>(std::floor(p.y * kScale)));
    }
    // Each channel may be off by less than 30 of 255, which leaves room for blending at edges.
    static bool near(const QColor& c, const Color& expected) {
        QColor e = toQColor(expected);
        return std::abs(c.red() - e.red()) < 30 && std::abs(c.green() - e.green()) < 30 &&
               std::abs(c.blue() - e.blue()) < 30;
    }
};

TEST_F(RenderFixture, RisingCandlesAreHollowAndFallingOnesFilled) {
    // The order is x, high, low, open, close, so the first candle opens at 90 and closes at 110.
    auto set = std::make_shared<CandleDataSet>(std::vector<CandleEntry>{
        {0, 120, 80, 90, 110},    // rising
        {1, 115, 85, 110, 90},    // falling
        {2, 100, 100, 100, 100},  // flat and without a range: still drawn, no NaN
    });
    set->increasingColor = kRise;
    set->decreasingColor = kFall;
    set->shadowColorSameAsCandle = true;
    // Leaves 0.1 free on each side of a candle, whose body then runs from x - 0.4 to x + 0.4. The
    // probes below at -0.4 and 1.45 depend on this.
    set->barSpace = 0.1;
    set->axisDependency = AxisDependency::right;
    auto data = std::make_shared<CombinedChartData>();
    data->candleData = std::make_shared<CandleChartData>(std::vector{set});
    chart.setData(data);
    // Half a unit beyond the first and last candle keeps their bodies whole inside the content.
    chart.xAxis().setAxisMinimum(-0.5);
    chart.xAxis().setAxisMaximum(2.5);
    chart.notifyDataSetChanged();

    QImage image = renderChart(chart, kScale);
    ASSERT_EQ(image.width(), 600);
    // The candles are on the right axis, so the conversion has to name it; the default is the left
    // one.
    auto px = [&](double x, double y) { return chart.pixelForValues(x, y, AxisDependency::right); };
    // The rising body: its outline in the rising colour, its inside and its wick's place inside
    // the body left clear.
    Point leftEdge = px(-0.4, 100);
    // Moved 0.3 points, about one pixel, to the right so that the probe lands on the outline and
    // not beside it.
    EXPECT_TRUE(near(at(image, {leftEdge.x + 0.3, leftEdge.y}), kRise));
    EXPECT_TRUE(near(at(image, px(-0.2, 100)), kWhite));
    EXPECT_TRUE(near(at(image, px(0, 100)), kWhite));
    EXPECT_TRUE(near(at(image, px(0, 115)), kRise));  // the upper shadow
    // The falling body is filled.
    EXPECT_TRUE(near(at(image, px(0.8, 100)), kFall));
    // 112 lies above the body, which ends at 110, and below the high of 115, so this is the
    // falling candle's shadow.
    EXPECT_TRUE(near(at(image, px(1, 112)), kFall));
    EXPECT_TRUE(near(at(image, px(1.45, 100)), kWhite));  // the gap between candles
    save(image, "chart-candles");
}

TEST_F(RenderFixture, LinesBreakAtMissingValuesAndBarsStandOnZero) {
    auto line = std::make_shared<LineDataSet>(
        std::vector<ChartEntry>{{0, 10}, {1, 20}, {2, NAN}, {3, 20}, {4, 10}});
    line->setColor(kRise);
    line->lineWidth = 2;
    line->drawCircles = false;
    auto bars = std::make_shared<BarDataSet>(std::vector<BarEntry>{{0, 5}, {4, -5}});
    bars->colors = {kFall, kRise};
    auto data = std::make_shared<CombinedChartData>();
    data->lineData = std::make_shared<LineChartData>(std::vector{line});
    data->barData = std::make_shared<BarChartData>(std::vector{bars});
    // In x units: the bar at 0 covers -0.25 to 0.25.
    data->barData->barWidth = 0.5;
    chart.setData(data);
    chart.xAxis().setAxisMinimum(-0.5);
    chart.xAxis().setAxisMaximum(4.5);
    chart.leftAxis().setAxisMinimum(-10);
    chart.leftAxis().setAxisMaximum(30);
    chart.notifyDataSetChanged();

    QImage image = renderChart(chart, kScale);
    auto px = [&](double x, double y) { return chart.pixelForValues(x, y); };
    // Halfway along the segment from (0, 10) to (1, 20).
    EXPECT_TRUE(near(at(image, px(0.5, 15)), kRise));
    EXPECT_TRUE(near(at(image, px(3.5, 15)), kRise));
    // A line that simply skipped the missing entry would join (1, 20) to (3, 20) and pass through
    // here.
    EXPECT_TRUE(near(at(image, px(2, 20)), kWhite));   // no line through the gap
    EXPECT_TRUE(near(at(image, px(2, 0)), kWhite));    // nor down to 0
    EXPECT_TRUE(near(at(image, px(0, 2.5)), kFall));   // bars in their colour by index
    EXPECT_TRUE(near(at(image, px(4, -2.5)), kRise));  // a negative bar hangs below 0
    // A bar drawn up from the axis minimum of -10 would cover this point.
    EXPECT_TRUE(near(at(image, px(0, -2.5)), kWhite));
}

// A renderer that draws only its first grid line solid and colours labels by sign.
struct SignRenderer : YAxisRenderer {
    using YAxisRenderer::YAxisRenderer;
    // The index counts the axis labels from the lowest value, so index 0 is the line at -1 in the
    // test below.
    bool gridLineDashed(std::size_t index) const override { return index != 0; }
    Color axisLabelColor(double value, std::size_t) const override {
        return value < 0 ? kFall : kRise;
    }
};

TEST_F(RenderFixture, ReplacedAxisRendererChoosesSolidOrDashedGridPerLine) {
    // A white line on white leaves no ink, but the chart needs data, because an empty one writes
    // its text instead of a grid.
    auto line = std::make_shared<LineDataSet>(std::vector<ChartEntry>{{0, 0}, {10, 0}});
    line->setColor(kWhite);
    auto data = std::make_shared<CombinedChartData>();
    data->lineData = std::make_shared<LineChartData>(std::vector{line});
    chart.setData(data);
    YAxis& axis = chart.leftAxis();
    axis.enabled = true;
    axis.drawGridLines = true;
    axis.gridColor = kFall;
    axis.gridLineWidth = 1;
    // Without smoothing the line's pixels keep the full grid colour, which makes counting them
    // reliable.
    axis.gridAntialias = false;
    axis.gridLineDashLengths = {4, 4};
    axis.setAxisMinimum(-1);
    axis.setAxisMaximum(1);
    // Two forced labels are the two ends of the range, so the grid lines lie exactly on the bottom
    // and top edges of the content.
    axis.setLabelCount(2, true);
    chart.notifyDataSetChanged();
    // The new renderer gets the chart's own viewport, axis and transformer, so it keeps following
    // the same zoom and bounds as the one it replaces.
    chart.leftYAxisRenderer = std::make_shared<SignRenderer>(
        chart.viewPortHandlerPtr(), chart.leftAxisPtr(), chart.transformer(AxisDependency::left));

    QImage image = renderChart(chart, kScale);
    auto countInk = [&](double value) {
        // Steps 0.3 points into the content, up from the bottom edge for -1 and down from the top
        // edge for 1, since y grows downwards.
        double y = chart.pixelForValues(0, value).y + (value < 0 ? -0.3 : 0.3);
        int ink = 0, samples = 0;
        // Returns the share of inked samples, 352 of them at half-point steps, kept 2 points clear
        // of both sides. Dashes of 4 with gaps of 4 should ink about half.
        for (double x = 12; x < 188; x += 0.5, ++samples) ink += near(at(image, {x, y}), kFall);
        return static_cast<double>(ink) / samples;
    };
    EXPECT_GT(countInk(-1), 0.95);  // index 0: solid
    double dashed = countInk(1);
    EXPECT_GT(dashed, 0.3);
    EXPECT_LT(dashed, 0.7);
    EXPECT_EQ(toQColor(chart.leftYAxisRenderer->axisLabelColor(-1, 0)), toQColor(kFall));
}

TEST_F(RenderFixture, LegendHeightMovesTheContentAndEmptyChartWritesItsText) {
    chart.legend().enabled = true;
    chart.legend().verticalAlignment = Legend::VerticalAlignment::top;
    chart.legend().setCustom({{"MA5:10.00", kRise}, {"MA10:11.00", kFall}});
    // Read before measuring, because measureLegend() both stores the needed height and moves the
    // content.
    double top = chart.viewPortHandler().contentTop();
    measureLegend(chart);
    EXPECT_GT(chart.legend().neededHeight, 10);
    EXPECT_LT(chart.legend().neededHeight, 25);
    EXPECT_DOUBLE_EQ(chart.viewPortHandler().contentTop(),
                     top + chart.legend().neededHeight + chart.legend().yOffset);
    chart.legend().setCustom({});
    measureLegend(chart);
    EXPECT_EQ(chart.legend().neededHeight, 0);

    chart.noDataText = "暂无数据";
    chart.noDataTextColor = kFall;
    chart.noDataTextAlignment = TextAlignment::center;
    QImage image = renderChart(chart, kScale);
    int ink = 0;
    // The image is 600 × 450 pixels, so this scans a stretch of its middle row, where centred text
    // has to leave some ink.
    for (int x = 250; x < 350; ++x) ink += near(image.pixelColor(x, 225), kFall);
    EXPECT_GT(ink, 3);
}

// Bars stand at x = 0 to count - 1 with heights that repeat from 0 to 6.
std::shared_ptr<CombinedChart> barChart(int count) {
    auto chart = std::make_shared<CombinedChart>();
    std::vector<BarEntry> entries;
    for (int i = 0; i < count; ++i) entries.emplace_back(i, i % 7);
    auto data = std::make_shared<CombinedChartData>();
    data->barData = std::make_shared<BarChartData>(
        std::vector{std::make_shared<BarDataSet>(std::move(entries))});
    chart->setData(data);
    chart->setMinOffset(0);
    return chart;
}

TEST(ChartWidget, DragMovesTheChartAndLinkedChartsFollow) {
    auto main = barChart(200), sub = barChart(200);
    ChartWidget widget(main);
    widget.resize(300, 200);
    // The second chart has no widget to size it, so its frame is set by hand, as wide as the
    // first.
    sub->setFrameSize(300, 100);
    // Has to come before the moves: limiting the view to 60 of 200 bars zooms the charts in, and
    // only then is there room to move.
    for (auto* c : {main.get(), sub.get()}) c->setVisibleXRange(30, 60);
    main->moveViewToX(100);
    sub->moveViewToX(100);
    int changes = 0;
    // Hands the dragged chart's matrix to the other one after each change; nothing else links the
    // two.
    widget.onViewPortChanged = [&] {
        ++changes;
        CombinedChart* others[] = {sub.get()};
        shareTouchMatrix(*main, others);
    };
    widget.show();
    // Lets the work caused by showing the widget finish, so that the position read next is a
    // settled one.
    fc::testing::processUntilIdle();
    double before = main->lowestVisibleX();

    fc::testing::Driver driver(&widget);
    driver.drag(&widget, QPoint(200, 100), QPoint(100, 100));  // content moves left: later bars
    EXPECT_GT(changes, 0);
    // With 60 bars across 300 points, a drag of 100 points is worth about 20 bars; asking for 5
    // leaves room for the part lost before a drag is recognised.
    EXPECT_GT(main->lowestVisibleX(), before + 5);
    EXPECT_NEAR(sub->lowestVisibleX(), main->lowestVisibleX(), 1e-9);

    // Zooming out stops at the widest range; a switched-off widget does not move.
    driver.pinch(&widget, QPoint(150, 100), 200, 20);
    // Closing the fingers from 200 to 20 points asks for a view ten times as wide, and the limit
    // of 60 holds.
    EXPECT_NEAR(main->highestVisibleX() - main->lowestVisibleX(), 60, 1e-6);
    EXPECT_NEAR(sub->highestVisibleX() - sub->lowestVisibleX(), 60, 1e-6);
    widget.setPanEnabled(false);
    double now = main->lowestVisibleX();
    driver.drag(&widget, QPoint(200, 100), QPoint(100, 100));
    // Compared exactly, since a widget that ignores the drag must not touch the matrix at all.
    EXPECT_EQ(main->lowestVisibleX(), now);
}

}  // namespace
}  // namespace ui::chart
