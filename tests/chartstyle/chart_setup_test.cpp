/*
 * Checks the helpers that prepare a chart: data sets, limit lines, the frame and the two
 * price-axis renderers. The renderers are installed on a chart's existing axes and turn an axis
 * value into a label text and a colour. Both choose the colour by the rounded text, so a label
 * that reads like the reference is never coloured as a rise or a fall. The right axis also rounds
 * its percentage through the price that the left axis writes at the same height. The precision and
 * the reference therefore have to agree on both sides.
 */
#include "chartstyle/chart_setup.h"

#include <gtest/gtest.h>

#include <string>

#include "chartstyle/chart_colors.h"
#include "chartstyle/chart_number_text.h"
#include "chartstyle/kline_left_y_axis_renderer.h"
#include "chartstyle/kline_right_y_axis_renderer.h"
#include "ui/named_color.h"

namespace fc {
namespace {

using ui::chart::CombinedChart;

// The second argument chooses the outlined form. It moves the colour from the fill to the border,
// so color() of an outlined set is fully transparent and the given colour is found in
// barBorderColor.
TEST(ChartSetupTest, BarSetsAreFilledOrOutlined) {
    const ui::Color red{1, 0, 0};
    auto filled = makeBarDataSet({{0, 5}}, false, red, "");
    EXPECT_EQ(filled->color(), red);
    EXPECT_EQ(filled->barBorderWidth, 0);

    auto hollow = makeBarDataSet({{0, 5}}, true, red, "");
    EXPECT_EQ(hollow->color().alpha, 0);  // only the outline shows
    EXPECT_EQ(hollow->barBorderWidth, 0.5);
    EXPECT_EQ(hollow->barBorderColor, red);

    // What both forms share: the left axis, and no values, icons or highlight.
    for (const auto& set : {filled, hollow}) {
        EXPECT_EQ(set->axisDependency, ui::chart::AxisDependency::left);
        EXPECT_FALSE(set->drawValues || set->drawIcons || set->highlightEnabled);
    }
}

// Rising candles are outlined and falling ones filled, so the direction can be told without the
// colour. The set belongs to the right axis, while the bar sets belong to the left.
TEST(ChartSetupTest, CandleSetColoursCandlesByDirection) {
    auto set = makeCandleDataSet({{0, 12, 9, 10, 11}}, "candle_0", true, 0.1);
    EXPECT_EQ(set->label, "candle_0");
    EXPECT_EQ(set->axisDependency, ui::chart::AxisDependency::right);
    EXPECT_EQ(set->increasingColor, ChartColors::candleRise());
    EXPECT_FALSE(set->increasingFilled);
    EXPECT_EQ(set->decreasingColor, ChartColors::candleFall());
    EXPECT_TRUE(set->decreasingFilled);
    EXPECT_EQ(set->neutralColor, ChartColors::candleFlat());
    EXPECT_TRUE(set->shadowColorSameAsCandle);
    EXPECT_EQ(set->shadowWidth, 1);
    EXPECT_EQ(set->barSpace, 0.1);
    EXPECT_FALSE(set->drawValues || set->highlightEnabled ||
                 set->drawHorizontalHighlightIndicator || set->drawVerticalHighlightIndicator);
}

// Lines are added to those already on the axis, but the layer is one flag for the whole axis. The
// first call asks for lines behind the data, the second for lines in front, and the second holds
// for both.
TEST(ChartSetupTest, LimitLinesAddUpAndSetTheirLayer) {
    CombinedChart chart;
    auto& axis = chart.leftAxis();
    addLimitLine(axis, 97.99, "", 0.5, ChartColors::grid(), {},
                 ui::chart::LimitLine::LabelPosition::leftTop, ChartColors::grid(),
                 ui::Font::system(12), true);
    addLimitLine(axis, 102.01, "hi", 1, ChartColors::grid(), {4, 2},
                 ui::chart::LimitLine::LabelPosition::rightBottom, ChartColors::main(),
                 ui::Font::system(12), false);
    ASSERT_EQ(axis.limitLines().size(), 2u);
    EXPECT_EQ(axis.limitLines()[0].limit, 97.99);
    EXPECT_TRUE(axis.limitLines()[0].lineDashLengths.empty());
    EXPECT_EQ(axis.limitLines()[1].label, "hi");
    EXPECT_EQ(axis.limitLines()[1].lineDashLengths, (std::vector<double>{4, 2}));
    EXPECT_FALSE(axis.drawLimitLinesBehindData);  // the last call decides
}

// The last argument holds the insets, with 0 at the top and 0.5 on the other sides. In a frame of
// 300 by 200 that leaves a width of 300 - 0.5 - 0.5 = 299 and a height of 200 - 0.5 = 199.5, with
// nothing added for labels.
TEST(ChartSetupTest, ChartFrameInsetsAloneMakeTheMargins) {
    CombinedChart chart;
    configureChartFrame(chart, false, {0, 0, 0, 0}, false, ChartColors::grid(), {},
                        {0, 0.5, 0.5, 0.5});
    chart.setFrameSize(300, 200);
    EXPECT_EQ(chart.viewPortHandler().contentRect(), (ui::chart::Rect{0.5, 0, 299, 199.5}));
    EXPECT_FALSE(chart.drawMarkers);
    EXPECT_EQ(chart.borderLineWidth, 0.5);
}

TEST(ChartSetupTest, AxisRenderersShareTheChartsAxesAndTransformers) {
    CombinedChart chart;
    // Taken before the call below, which replaces the renderer; the new one has to work with the
    // same transformer or its labels would not follow the chart's scale.
    auto leftTransformer = chart.leftYAxisRenderer->transformer();
    installAxisRenderers(chart, 1, 35.5, 0);
    auto left = std::dynamic_pointer_cast<KLineLeftYAxisRenderer>(chart.leftYAxisRenderer);
    auto right = std::dynamic_pointer_cast<KLineRightYAxisRenderer>(chart.rightYAxisRenderer);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->axis(), chart.leftAxisPtr());
    EXPECT_EQ(left->transformer(), leftTransformer);
    EXPECT_EQ(right->axis(), chart.rightAxisPtr());
    EXPECT_EQ(left->closePrice, 35.5);
    EXPECT_EQ(left->precision, 1);
    EXPECT_EQ(right->gain, 0);
    EXPECT_TRUE(right->labelTextColorList.empty());
}

TEST(AxisLabelRendererTest, LabelsAreColouredByTheirTextAgainstTheReference) {
    CombinedChart chart;
    installAxisRenderers(chart, 1, 35.5, 0);
    auto& left = dynamic_cast<KLineLeftYAxisRenderer&>(*chart.leftYAxisRenderer);
    auto& right = dynamic_cast<KLineRightYAxisRenderer&>(*chart.rightYAxisRenderer);
    // Falling labels use lineFall, not the candleFall of the candles. The cases point at these
    // references, which stay valid for the whole test.
    const ui::Color &rise = ChartColors::candleRise(), &fall = ChartColors::lineFall(),
                    &flat = ChartColors::candleFlat();
    struct Case {
        double value;
        const char* text;
        const ui::Color* color;
    };
    // 35.54 lies above the close of 35.5 but is written "35.5" at one decimal, so it counts as
    // flat.
    for (const Case& c : {Case{35.3, "35.3", &fall}, Case{35.5, "35.5", &flat},
                          Case{35.54, "35.5", &flat}, Case{35.7, "35.7", &rise}}) {
        EXPECT_EQ(left.labelText(c.value), c.text) << c.value;
        EXPECT_EQ(left.labelColor(c.value), *c.color) << c.value;
    }
    // The fields can be changed after installation and the next label follows them. 35.549 is
    // below the new close, yet both are written "35.55".
    left.precision = 2;
    left.closePrice = 35.55;
    EXPECT_EQ(left.labelText(35.549), "35.55");
    EXPECT_EQ(left.labelColor(35.549), flat);

    right.reference = 0;  // without a reference the fraction is written as it is
    // The colour goes by the text here too: 0.00004 is 0.004%, written "0.00%", and so is flat.
    for (const Case& c : {Case{0.0123, "1.23%", &rise}, Case{0, "0.00%", &flat},
                          Case{-0.005, "-0.50%", &fall}, Case{0.00004, "0.00%", &flat}}) {
        EXPECT_EQ(right.labelText(c.value), c.text) << c.value;
        EXPECT_EQ(right.labelColor(c.value), *c.color) << c.value;
    }
}

// The percentage beside a price is that of the price as the left axis writes it.
TEST(AxisLabelRendererTest, ThePercentageAgreesWithThePriceWrittenBesideIt) {
    struct Case {
        int precision;
        double reference;
    };
    for (const Case& c : {Case{0, 3500}, Case{0, 5909}, Case{1, 35.5}, Case{2, 3.14}}) {
        CombinedChart chart;
        installAxisRenderers(chart, c.precision, c.reference, 0);
        auto& left = dynamic_cast<KLineLeftYAxisRenderer&>(*chart.leftYAxisRenderer);
        auto& right = dynamic_cast<KLineRightYAxisRenderer&>(*chart.rightYAxisRenderer);
        for (int step = -40; step <= 40; ++step) {
            // The 81 steps reach about 2.1% to either side of the reference and include the
            // reference itself at step 0.
            const double fraction = step * 0.000537;  // heights between the price ticks
            const double price = c.reference * (1 + fraction);
            // Reading the written text back gives the rounded price, and the expected percentage
            // is worked out from that. With a reference of 35.5, step 1 is a price of about
            // 35.519, written "35.5", so the right side must say "0.00%" and not "0.05%".
            const double shown = std::stod(left.labelText(price));
            EXPECT_EQ(right.labelText(fraction), percentText((shown - c.reference) / c.reference))
                << c.reference << " at " << fraction;
        }
    }
    CombinedChart chart;
    installAxisRenderers(chart, 0, 3500, 0);
    auto& right = dynamic_cast<KLineRightYAxisRenderer&>(*chart.rightYAxisRenderer);
    // The price 3505.72 is written "3506", and 6 / 3500 is 0.171%. The unrounded 5.72 / 3500 would
    // give 0.16%.
    EXPECT_EQ(right.labelText(5.72 / 3500), "0.17%");                    // beside "3506"
    EXPECT_EQ(right.labelColor(0.1 / 3500), ChartColors::candleFlat());  // beside "3500"
}

TEST(ChartColorsTest, ComeFromTheNamedColoursWithWhiteForUnknownNames) {
    EXPECT_EQ(ChartColors::common3(), *ui::namedColor("c.line.common.3"));
    EXPECT_EQ(ChartColors::common(3), ChartColors::common3());
    // No colour is registered under the number 10, as the lookup below shows, so the accessor
    // falls back to white.
    EXPECT_EQ(ChartColors::common(10), (ui::Color{1, 1, 1}));
    EXPECT_FALSE(ui::namedColor("c.line.common.10"));
    // A copy, so its alpha can be changed without touching the shared colour. Apart from the alpha
    // of 0.4, the grid colour is the one for a rise.
    ui::Color grid = ChartColors::grid();
    EXPECT_EQ(grid.alpha, 0.4);
    grid.alpha = 1;
    EXPECT_EQ(grid, *ui::namedColor("c.rise"));
}

}  // namespace
}  // namespace fc
