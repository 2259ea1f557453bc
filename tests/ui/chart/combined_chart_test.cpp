/*
 * Checks the model behind a combined chart without drawing it: the conversion between values and
 * points, axis ranges taken from data or set by hand, zoom limits, offsets and the bounds of data
 * sets. Layout and limits come first in a test, and the matrix or the move is applied after them.
 * Changes to plain fields reach the axes through notifyDataSetChanged() and the content rect
 * through calculateOffsets(). The numbers are chosen so that the expected places can be worked out
 * by hand.
 */
#include "ui/chart/combined_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace ui::chart {
namespace {

// Each candle opens at low and closes at high, so all entries share one range, and passing equal
// values makes a flat one. The x values run from 0 to count - 1.
std::shared_ptr<CombinedChartData> candleData(int count, double low = 10, double high = 20) {
    std::vector<CandleEntry> entries;
    for (int i = 0; i < count; ++i) entries.emplace_back(i, high, low, low, high);
    auto set = std::make_shared<CandleDataSet>(std::move(entries), "candle_0");
    set->axisDependency = AxisDependency::right;
    auto data = std::make_shared<CombinedChartData>();
    data->candleData = std::make_shared<CandleChartData>(std::vector{set});
    return data;
}

// A chart 220 × 120 whose content rect is 200 × 100 at (10, 10).
struct ChartFixture : ::testing::Test {
    CombinedChart chart;
    ChartFixture() {
        chart.setMinOffset(0);
        chart.setExtraOffsets({10, 10, 10, 10});
        chart.setFrameSize(220, 120);
    }
};

TEST_F(ChartFixture, ValuesAndPointsConvertBothWays) {
    // One x unit is 2 points wide and one y unit 1 point high, with y counted up from the bottom
    // at 110: the value (50, 100) lies at 10 + 50 × 2 = 110 and 110 - 50 = 60.
    chart.xAxis().setAxisMinimum(0);
    chart.xAxis().setAxisMaximum(100);
    chart.leftAxis().setAxisMinimum(50);
    chart.leftAxis().setAxisMaximum(150);
    struct Case {
        double x, y, px, py;
    };
    const Case unzoomed[] = {
        {0, 50, 10, 110},  // bottom left of the content
        {100, 150, 210, 10},
        {50, 100, 110, 60},
        {-10, 0, -10, 160},  // outside the ranges, outside the rect
    };
    for (const Case& c : unzoomed) {
        Point p = chart.pixelForValues(c.x, c.y);
        EXPECT_DOUBLE_EQ(p.x, c.px) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(p.y, c.py) << c.x << "," << c.y;
        Point v = chart.valueForTouchPoint(p);
        EXPECT_NEAR(v.x, c.x, 1e-9);
        EXPECT_NEAR(v.y, c.y, 1e-9);
    }

    // Zoomed 4× in x and moved to the last quarter: x 75 .. 100 fills the content.
    chart.applyTouchMatrix({4, 0, 0, 1, -600, 0});
    // Inside the content, 75 lies at 150 before zooming; 150 × 4 - 600 = 0 puts it on the left
    // edge at 10.
    EXPECT_DOUBLE_EQ(chart.pixelForValues(75, 50).x, 10);
    EXPECT_DOUBLE_EQ(chart.pixelForValues(100, 50).x, 210);
    EXPECT_DOUBLE_EQ(chart.lowestVisibleX(), 75);
    EXPECT_DOUBLE_EQ(chart.highestVisibleX(), 100);

    // The right axis has its own range.
    chart.rightAxis().setAxisMinimum(0);
    chart.rightAxis().setAxisMaximum(1);
    // Half of 0 to 1 is the middle of the content. On the left axis, 0.5 would lie far below the
    // rect.
    EXPECT_DOUBLE_EQ(chart.pixelForValues(80, 0.5, AxisDependency::right).y, 60);
}

TEST_F(ChartFixture, AxesFollowTheDataUnlessSet) {
    chart.setData(candleData(5, 10, 20));
    // setData() counts as a change by itself and brings the axes up to date without a separate
    // notification.
    EXPECT_EQ(chart.dataChangeCount(), 1u);
    // The candles are on the right axis; the left one, without data of its own, follows it.
    EXPECT_DOUBLE_EQ(chart.rightAxis().axisMinimum(), 10);
    EXPECT_DOUBLE_EQ(chart.rightAxis().axisMaximum(), 20);
    EXPECT_DOUBLE_EQ(chart.leftAxis().axisMinimum(), 10);
    EXPECT_DOUBLE_EQ(chart.leftAxis().axisMaximum(), 20);

    chart.xAxis().spaceMin = 0.5;
    chart.xAxis().spaceMax = 0.5;
    chart.xAxis().setAxisMinimum(0);  // a set bound takes no space
    // The two ends are independent: this one is now fixed while the minimum goes on following the
    // data.
    chart.leftAxis().setAxisMaximum(30);
    chart.notifyDataSetChanged();
    EXPECT_DOUBLE_EQ(chart.xAxis().axisMinimum(), 0);
    // The last candle is at 4, and the free end adds its space of 0.5.
    EXPECT_DOUBLE_EQ(chart.xAxis().axisMaximum(), 4.5);
    EXPECT_DOUBLE_EQ(chart.leftAxis().axisMinimum(), 10);
    EXPECT_DOUBLE_EQ(chart.leftAxis().axisMaximum(), 30);
    EXPECT_DOUBLE_EQ(chart.leftAxis().axisRange(), 20);

    chart.leftAxis().resetCustomAxisMaximum();
    chart.notifyDataSetChanged();
    EXPECT_DOUBLE_EQ(chart.leftAxis().axisMaximum(), 20);
    // One from setData() and one from each of the two notifications.
    EXPECT_EQ(chart.dataChangeCount(), 3u);

    // A flat range opens by one unit on each free side; an empty chart spans -1 .. 1.
    chart.setData(candleData(3, 7, 7));
    EXPECT_DOUBLE_EQ(chart.rightAxis().axisMinimum(), 6);
    EXPECT_DOUBLE_EQ(chart.rightAxis().axisMaximum(), 8);
    chart.setData(nullptr);
    EXPECT_DOUBLE_EQ(chart.rightAxis().axisMinimum(), -1);
    EXPECT_DOUBLE_EQ(chart.rightAxis().axisMaximum(), 1);

    // Equal set bounds are kept as set, and conversions stay finite.
    chart.leftAxis().setAxisMinimum(5);
    chart.leftAxis().setAxisMaximum(5);
    chart.notifyDataSetChanged();
    // A range of 0 is a divisor in the conversion unless it is caught, hence the check for finite
    // results below.
    EXPECT_DOUBLE_EQ(chart.leftAxis().axisRange(), 0);
    Point p = chart.pixelForValues(1, 5);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // With no range to spread over, the value is placed on the bottom edge of the content.
    EXPECT_DOUBLE_EQ(p.y, 110);
}

TEST_F(ChartFixture, VisibleRangeLimitsZoomAndMoveToXShowsTheNewestBars) {
    struct Case {
        int bars;
        double minScale, maxScale;
        double shownAtTheEnd;  // x units in view, less the 15-point drag offset after the last bar
    };
    // The x axis runs from 0 to the bar count; 30 to 150 bars may be visible.
    const Case cases[] = {
        {300, 2, 10, 150 - 11.25},  // at most 150 of 300: zoomed in at least 2×
        {100, 1, 100.0 / 30, 100 - 7.5},
        {20, 1, 1, 20 - 1.5},  // fewer bars than the minimum: all of them, unzoomed
    };
    for (const Case& c : cases) {
        CombinedChart kline;
        kline.setMinOffset(0);
        kline.setFrameSize(200, 100);
        kline.viewPortHandler().setDragOffsetX(15);
        kline.setData(candleData(c.bars));
        kline.xAxis().setAxisMinimum(0);
        kline.xAxis().setAxisMaximum(c.bars);
        kline.setVisibleXRange(30, 150);
        EXPECT_DOUBLE_EQ(kline.viewPortHandler().minScaleX(), c.minScale) << c.bars;
        // For 20 bars the upper limit works out as 20 / 30, below the unzoomed scale, so the
        // minimum scale is taken where it is larger.
        EXPECT_DOUBLE_EQ(std::max(kline.viewPortHandler().maxScaleX(), c.minScale), c.maxScale)
            << c.bars;
        // Setting the limits zooms in at once if too many bars were in view.
        EXPECT_DOUBLE_EQ(kline.viewPortHandler().scaleX(), c.minScale) << c.bars;

        // The last bar's x is 299 for 300 bars while the axis ends at 300; the move stops where
        // the axis end comes into view.
        kline.moveViewToX(*kline.data()->xMax());
        EXPECT_DOUBLE_EQ(kline.highestVisibleX(), c.bars) << c.bars;
        EXPECT_NEAR(kline.highestVisibleX() - kline.lowestVisibleX(), c.shownAtTheEnd, 1e-9)
            << c.bars;
    }
}

TEST_F(ChartFixture, AnotherChartTakesTheTouchMatrixWithinItsOwnLimits) {
    chart.setData(candleData(300));
    chart.xAxis().setAxisMaximum(300);
    chart.setVisibleXRange(30, 150);
    chart.applyTouchMatrix({3, 0, 0, 1, -250, 0});

    CombinedChart other;
    other.setMinOffset(0);
    other.setFrameSize(220, 120);
    other.setExtraOffsets({10, 10, 10, 10});
    other.viewPortHandler().setMaximumScaleX(2.5);
    // Cleared so that the flag seen below can only come from applyTouchMatrix().
    other.clearNeedsDisplay();
    other.applyTouchMatrix(chart.viewPortHandler().touchMatrix());
    EXPECT_TRUE(other.needsDisplay());
    EXPECT_DOUBLE_EQ(other.viewPortHandler().scaleX(), 2.5);
    // Scaled by 2.5 the content is 500 points wide in a rect of 200, so it may shift by up to
    // -300, and -250 is kept as it is.
    EXPECT_DOUBLE_EQ(other.viewPortHandler().transX(), -250);
}

TEST_F(ChartFixture, ALegendAtTheTopPushesTheContentDown) {
    chart.legend().verticalAlignment = Legend::VerticalAlignment::top;
    chart.legend().yOffset = 2;
    chart.legend().neededHeight = 14;
    chart.calculateOffsets();
    EXPECT_DOUBLE_EQ(chart.viewPortHandler().contentTop(), 10);  // no entries, no room

    chart.legend().setCustom({{"MA5:10.00", Color{1, 1, 1}}});
    chart.calculateOffsets();
    // 10 from the extra offset, 14 for the legend and 2 for its own offset. The bottom edge stays
    // where it was.
    EXPECT_DOUBLE_EQ(chart.viewPortHandler().contentTop(), 26);
    EXPECT_DOUBLE_EQ(chart.viewPortHandler().contentBottom(), 110);
}

TEST(ChartDataTest, BoundsSkipValuesThatAreNotNumbersAndFollowReplacedEntries) {
    auto line = std::make_shared<LineDataSet>(
        std::vector<ChartEntry>{{2, 5}, {3, std::nan("")}, {4, -1}, {5, INFINITY}}, "line");
    ASSERT_TRUE(line->bounds());
    // The order is x from, x to, y from, y to. An entry without a finite y is left out together
    // with its x, so the range ends at 4 and not at 5.
    EXPECT_EQ(*line->bounds(), (DataBounds{2, 4, -1, 5}));

    auto candles = std::make_shared<CandleDataSet>(std::vector<CandleEntry>{{0, 12, 8, 9, 11}});
    candles->axisDependency = AxisDependency::right;
    auto bars = std::make_shared<BarDataSet>(std::vector<BarEntry>{});
    // An empty set has no bounds, which differs from bounds of 0: the totals below must not be
    // stretched by it.
    EXPECT_FALSE(bars->bounds());

    CombinedChartData data;
    data.lineData = std::make_shared<LineChartData>(std::vector{line});
    data.candleData = std::make_shared<CandleChartData>(std::vector{candles});
    data.barData = std::make_shared<BarChartData>(std::vector{bars});
    EXPECT_EQ(*data.bounds(), (DataBounds{0, 4, -1, 12}));
    // Counts just the sets on that axis, here the candles with their low of 8 and high of 12.
    EXPECT_EQ(*data.bounds(AxisDependency::right), (DataBounds{0, 0, 8, 12}));
    EXPECT_EQ(data.candleData->dataSetByLabel("candle_0"), nullptr);
    EXPECT_EQ(data.lineData->dataSetByLabel("line"), line);

    // The entries are replaced through the shared set, without telling the data object, so its
    // bounds have to be worked out from the sets as they are now.
    line->replaceEntries({{7, 1}});
    EXPECT_EQ(*data.bounds(AxisDependency::left), (DataBounds{7, 7, 1, 1}));
    EXPECT_DOUBLE_EQ(*data.xMax(), 7);
    EXPECT_FALSE(CombinedChartData{}.xMax());
}

TEST(ChartEntryTest, EntryForXFindsAValueByItsBarNotItsPosition) {
    // A series that starts at bar 3.
    std::vector<ChartEntry> series{{3, 30}, {4, 40}, {5, 50}};
    std::span<const ChartEntry> s(series);
    ASSERT_NE(entryForX(s, 4.0), nullptr);
    // Bar 4 is at index 1; using the x value as an index would run past the three entries.
    EXPECT_DOUBLE_EQ(entryForX(s, 4.0)->y, 40);
    EXPECT_EQ(entryForX(s, 1.0), nullptr);
    EXPECT_EQ(entryForX(s, 6.0), nullptr);
    EXPECT_EQ(entryForX(std::span<const ChartEntry>{}, 0.0), nullptr);
}

}  // namespace
}  // namespace ui::chart
