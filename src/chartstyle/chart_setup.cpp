/*
 * Applies the charts' shared look to a CombinedChart: its axes, frame, label renderers, limit
 * lines and the data sets for candles and bars. Candles are tied to the right axis and bars to the
 * left, so those scales must suit the data given. Colours are read from ChartColors at the time of
 * each call, so after a theme switch applyFrameColors has to be called to renew those of the frame
 * and axes. The label renderers take over the transformers of the renderers they replace, so the
 * chart must already have both.
 */
#include "chartstyle/chart_setup.h"

#include <utility>

#include "chartstyle/chart_colors.h"
#include "chartstyle/kline_left_y_axis_renderer.h"
#include "chartstyle/kline_right_y_axis_renderer.h"

namespace fc {

using ui::chart::CombinedChart;
using ui::chart::YAxis;

namespace {

constexpr ui::Color kClear{0, 0, 0, 0};

// Sets only the style of the grid lines; whether they are drawn is left to each caller through
// drawGridLines.
void setDashedGrid(ui::chart::AxisBase& axis) {
    axis.gridLineWidth = 0.5;
    axis.gridLineDashLengths = {2.0, 2.0};
    axis.gridLineDashPhase = 0.0;
    axis.gridAntialias = true;
    axis.gridColor = ChartColors::grid();
}

// What both value axes have in common. Grid drawing and label colour differ between the sides, so
// the two callers settle those.
void configureValueAxis(YAxis& axis, int labelCount) {
    axis.enabled = true;
    axis.labelPosition = YAxis::LabelPosition::insideChart;
    axis.labelYOffset = -6.0;
    axis.labelDecimals = 2;
    // The true forces exactly this many labels, while configureXAxis passes false and leaves its
    // count as a wish.
    axis.setLabelCount(labelCount, true);
    setDashedGrid(axis);
    axis.drawAxisLine = false;
}

}  // namespace

void configureLeftAxis(CombinedChart& chart, int labelCount) {
    YAxis& axis = chart.leftAxis();
    configureValueAxis(axis, labelCount);
    axis.drawGridLines = true;
    axis.labelTextColor = ChartColors::candleRise();
}

void configureRightAxis(CombinedChart& chart, int labelCount) {
    YAxis& axis = chart.rightAxis();
    configureValueAxis(axis, labelCount);
    axis.drawGridLines = false;
}

void configureXAxis(CombinedChart& chart, int labelCount) {
    ui::chart::XAxis& axis = chart.xAxis();
    axis.enabled = false;
    axis.labelPosition = ui::chart::XAxis::LabelPosition::bottom;
    axis.setLabelCount(labelCount, false);
    axis.drawGridLines = false;
    axis.drawAxisLine = false;
    // Styles the grid although it is switched off above, so turning drawGridLines on later gives
    // the same dashes as on the value axes.
    setDashedGrid(axis);
    axis.avoidFirstLastClipping = true;
    axis.setAxisMinimum(0.0);
    axis.spaceMin = 0.5;
    axis.spaceMax = 0.5;
    axis.granularityEnabled = true;
    axis.granularity = 1.0;
}

// The one background colour fills both the view and the grid area; drawGridBackground decides
// whether the latter is painted. The chart gets the delegate as a weak pointer, so the caller must
// keep it alive.
void configureChartFrame(CombinedChart& chart, bool drawGridBackground,
                         const ui::Color& backgroundColor, bool drawBorders,
                         const ui::Color& borderColor,
                         std::weak_ptr<ui::chart::ChartViewDelegate> delegate,
                         const ui::chart::EdgeInsets& insets) {
    chart.drawMarkers = false;
    chart.delegate = std::move(delegate);
    chart.gridBackgroundColor = backgroundColor;
    chart.backgroundColor = backgroundColor;
    chart.borderColor = borderColor;
    chart.borderLineWidth = 0.5;
    chart.drawGridBackground = drawGridBackground;
    chart.drawBorders = drawBorders;
    chart.setExtraOffsets(insets);
    // Removes the chart's own minimum margin, which could otherwise widen insets smaller than it.
    chart.setMinOffset(0.0);
}

// The border takes the grid colour here, whatever borderColor configureChartFrame was given.
// Backgrounds, limit lines and data sets are not touched, so a caller that switches themes must
// renew those itself.
void applyFrameColors(CombinedChart& chart) {
    for (ui::chart::AxisBase* axis : {static_cast<ui::chart::AxisBase*>(&chart.leftAxis()),
                                      static_cast<ui::chart::AxisBase*>(&chart.rightAxis()),
                                      static_cast<ui::chart::AxisBase*>(&chart.xAxis())}) {
        axis->gridColor = ChartColors::grid();
    }
    chart.leftAxis().labelTextColor = ChartColors::candleRise();
    chart.borderColor = ChartColors::grid();
    chart.noDataTextColor = ChartColors::main();
}

void installAxisRenderers(CombinedChart& chart, int precision, double closePrice, double gain,
                          const std::optional<ui::Color>& stale) {
    // Both new renderers are built before either old one is replaced, as the transformers are read
    // from the old ones.
    auto left = std::make_shared<KLineLeftYAxisRenderer>(
        chart.viewPortHandlerPtr(), chart.leftAxisPtr(), chart.leftYAxisRenderer->transformer());
    left->closePrice = closePrice;
    left->precision = precision;
    left->stale = stale;
    auto right = std::make_shared<KLineRightYAxisRenderer>(
        chart.viewPortHandlerPtr(), chart.rightAxisPtr(), chart.rightYAxisRenderer->transformer());
    right->gain = gain;
    // The price that the left labels are compared with is also the base of the right axis's
    // fractions, which keeps the labels at one height in agreement.
    right->reference = closePrice;
    right->precision = precision;
    right->stale = stale;
    chart.leftYAxisRenderer = std::move(left);
    chart.rightYAxisRenderer = std::move(right);
}

void addLimitLine(YAxis& axis, double limit, std::string label, double lineWidth,
                  const ui::Color& lineColor, std::vector<double> dashLengths,
                  ui::chart::LimitLine::LabelPosition labelPosition, const ui::Color& labelColor,
                  const ui::Font& labelFont, bool behindData) {
    ui::chart::LimitLine line;
    line.limit = limit;
    line.label = std::move(label);
    line.lineWidth = lineWidth;
    line.lineColor = lineColor;
    line.lineDashLengths = std::move(dashLengths);
    line.labelPosition = labelPosition;
    line.labelColor = labelColor;
    line.labelFont = labelFont;
    axis.addLimitLine(std::move(line));
    // This switch belongs to the axis, not to the line: the last call decides for all limit lines
    // on it, including those added earlier.
    axis.drawLimitLinesBehindData = behindData;
}

std::shared_ptr<ui::chart::CandleDataSet> makeCandleDataSet(
    std::vector<ui::chart::CandleEntry> entries, std::string label, bool showCandleBar,
    double barSpace) {
    auto set = std::make_shared<ui::chart::CandleDataSet>(std::move(entries), std::move(label));
    set->axisDependency = ui::chart::AxisDependency::right;
    set->drawValues = false;
    set->showCandleBar = showCandleBar;
    set->barSpace = barSpace;
    set->shadowWidth = 1.0;
    set->shadowColorSameAsCandle = true;
    // The candle colours are taken when the set is made; build the set anew after a theme switch.
    set->increasingColor = ChartColors::candleRise();
    set->increasingFilled = false;
    set->decreasingColor = ChartColors::candleFall();
    set->decreasingFilled = true;
    set->neutralColor = ChartColors::candleFlat();
    set->drawHorizontalHighlightIndicator = false;
    set->drawVerticalHighlightIndicator = false;
    // Highlighting is off for the set as a whole, in addition to the two indicator lines above.
    set->highlightEnabled = false;
    return set;
}

// Both branches set the border width, and the colour goes to either the border or the fill: a
// hollow bar has a fully transparent fill, so only its outline shows.
std::shared_ptr<ui::chart::BarDataSet> makeBarDataSet(std::vector<ui::chart::BarEntry> entries,
                                                      bool hollow, const ui::Color& color,
                                                      std::string label) {
    auto set = std::make_shared<ui::chart::BarDataSet>(std::move(entries), std::move(label));
    set->axisDependency = ui::chart::AxisDependency::left;
    if (hollow) {
        set->setColor(kClear);
        set->barBorderWidth = 0.5;
        set->barBorderColor = color;
    } else {
        set->setColor(color);
        set->barBorderWidth = 0.0;
    }
    set->drawValues = false;
    set->drawIcons = false;
    set->highlightEnabled = false;
    return set;
}

}  // namespace fc
