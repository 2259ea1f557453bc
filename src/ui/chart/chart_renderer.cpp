/*
 * Paints a combined chart through a QPainter, from the back to the front: background, grid, limit
 * lines meant to lie behind, the clipped series, then the remaining limit lines, axis texts,
 * highlight, border and legend. Series values become positions through the transformer of the axis
 * their set belongs to, and missing (non-finite) values are skipped on the way. Visibility,
 * colours and layout are read from a const chart; the legend measuring step is the one that writes
 * to it, and it has to run before drawing so that the content area makes room for the legend. Axis
 * labels are laid out by one function that serves both the painting and the query for their boxes,
 * so the two agree.
 */
#include "ui/chart/chart_renderer.h"

#include <QtGui/qfontmetrics.h>
#include <QtGui/qpainter.h>
#include <QtGui/qpainterpath.h>

#include <algorithm>
#include <cmath>

#include "base/decimal.h"
#include "ui/dynamic_color.h"
#include "ui/text_metrics.h"

namespace ui::chart {

namespace {

QPointF qp(Point p) {
    return {p.x, p.y};
}

// The length is passed along, so the text need not end in a zero byte and an embedded one does not
// cut it short.
QString qs(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Tested after a conversion as well as before it, because a finite value can still end up at a
// non-finite position, for example under a degenerate transform.
bool finite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Flat caps end a stroke exactly at its end points, so dashes keep their given length. A width of
// 0 gives Qt's hairline pen, and the dashes are then left out because their lengths would be
// divided by 0.
QPen makePen(const Color& color, double width, const std::vector<double>& dashes = {},
             double dashPhase = 0.0) {
    QPen pen(toQColor(color));
    pen.setWidthF(width);
    pen.setCapStyle(Qt::FlatCap);
    if (!dashes.empty() && width > 0.0) {
        QList<qreal> pattern;
        // Qt counts dash lengths in pen widths, while callers give them in chart units: {4, 2} at
        // width 0.5 becomes {8, 4}. The floor of 0.01 keeps a zero length positive.
        for (double d : dashes) pattern.append(std::max(d, 0.01) / width);
        // Qt expects dash and gap in pairs, so an odd list repeats its last length: {4} becomes
        // {4, 4}.
        if (pattern.size() % 2 == 1) pattern.append(pattern.back());
        pen.setDashPattern(pattern);
        // The phase is counted in pen widths too, so it needs the same division as the lengths.
        pen.setDashOffset(dashPhase / width);
    }
    return pen;
}

// The range of x that is worth drawing: the visible one and one unit either side.
struct VisibleX {
    double from;
    double to;
    bool contains(double x) const { return x >= from && x <= to; }
};

// The extra unit keeps what is centred outside but reaches in. With the left edge at 10, a bar at
// 9.7 of width 0.8 ends at 10.1 and must still be drawn. For points one unit apart it also keeps
// the neighbour just outside, so a line runs on to the edge instead of stopping at the last
// visible point.
VisibleX visibleX(const CombinedChart& chart) {
    return {chart.lowestVisibleX() - 1.0, chart.highestVisibleX() + 1.0};
}

// The alignment names the part of the text that sits on the anchor: a text 30 wide, right-aligned
// at x = 100, covers 70 to 100. Without flags the anchor is the top left corner. The painter's
// font and pen are left changed, so callers set their own pen again before they stroke something
// else.
void drawText(QPainter& painter, const std::string& text, const Font& font, const Color& color,
              QPointF anchor, Qt::Alignment alignment) {
    if (text.empty()) return;
    QFont qfont = qtFont(font);
    painter.setFont(qfont);
    painter.setPen(toQColor(color));
    QFontMetricsF metrics(qfont);
    QString s = qs(text);
    double width = metrics.horizontalAdvance(s), height = metrics.height();
    double x = anchor.x(), y = anchor.y();
    if (alignment & Qt::AlignRight) x -= width;
    if (alignment & Qt::AlignHCenter) x -= width / 2.0;
    if (alignment & Qt::AlignBottom) y -= height;
    if (alignment & Qt::AlignVCenter) y -= height / 2.0;
    // The text is already positioned, so it is drawn from the top left; the spare unit of width
    // leaves room for a rounding difference between measuring and drawing.
    painter.drawText(QRectF(x, y, width + 1.0, height), Qt::AlignLeft | Qt::AlignTop, s);
}

// Bars run from the value 0 to y and are centred on x. A set without colours is skipped, which
// also keeps the colour lookup below from dividing by 0.
void drawBars(QPainter& painter, const CombinedChart& chart, const BarChartData& data,
              VisibleX visible) {
    double half = data.barWidth / 2.0;
    for (const auto& set : data.dataSets()) {
        if (!set || !set->visible || set->colors.empty()) continue;
        const Transformer& t = *chart.transformer(set->axisDependency);
        auto entries = set->entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const BarEntry& e = entries[i];
            if (!visible.contains(e.x) || !std::isfinite(e.y)) continue;
            Point a = t.pixelForValues(e.x - half, e.y), b = t.pixelForValues(e.x + half, 0.0);
            // The values may be finite and their positions not, so the corners are tested again.
            if (!finite(a) || !finite(b)) continue;
            // The corners swap places when y is negative, as the 0 end is then the upper one;
            // normalizing gives a rectangle with positive width and height either way.
            QRectF rect = QRectF(qp(a), qp(b)).normalized();
            // Colours repeat by the entry's index in the whole set, not among the visible bars, so
            // a bar keeps its colour while the chart scrolls. With two colours, entries 0, 1 and 2
            // get colours 0, 1 and 0.
            const Color& fill = set->colors[i % set->colors.size()];
            if (fill.alpha > 0.0) painter.fillRect(rect, toQColor(fill));
            if (set->barBorderWidth > 0.0) {
                painter.setPen(makePen(set->barBorderColor, set->barBorderWidth));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(rect);
            }
        }
    }
}

// A candle with one non-finite price is left out entirely. The shadow goes first and the body over
// it, so a filled body hides the part of the shadow behind it.
void drawCandles(QPainter& painter, const CombinedChart& chart, const CandleChartData& data,
                 VisibleX visible) {
    for (const auto& set : data.dataSets()) {
        if (!set || !set->visible) continue;
        const Transformer& t = *chart.transformer(set->axisDependency);
        for (const CandleEntry& e : set->entries()) {
            if (!visible.contains(e.x)) continue;
            if (!std::isfinite(e.open) || !std::isfinite(e.close) || !std::isfinite(e.high) ||
                !std::isfinite(e.low)) {
                continue;
            }
            // Equal open and close is neither rising nor falling: such a candle takes the neutral
            // colour and counts as filled. Each of the three colours falls back to the set's own
            // when absent.
            bool rising = e.close > e.open, falling = e.close < e.open;
            Color color = rising    ? set->increasingColor.value_or(set->color())
                          : falling ? set->decreasingColor.value_or(set->color())
                                    : set->neutralColor.value_or(set->color());
            bool filled = rising ? set->increasingFilled : falling ? set->decreasingFilled : true;
            Color shadow =
                set->shadowColorSameAsCandle ? color : set->shadowColor.value_or(set->color());
            Point high = t.pixelForValues(e.x, e.high), low = t.pixelForValues(e.x, e.low);
            // The body spans one unit less the space on both sides: at x = 7 with a barSpace of
            // 0.1 it goes from 6.6 to 7.4. The left edge comes from the open point and the right
            // edge from the close point, which is why each carries a different x.
            Point open = t.pixelForValues(e.x - 0.5 + set->barSpace, e.open);
            Point close = t.pixelForValues(e.x + 0.5 - set->barSpace, e.close);
            // Positions grow downwards, so the smaller y is the top, whether that is the open or
            // the close.
            double bodyTop = std::min(open.y, close.y), bodyBottom = std::max(open.y, close.y);

            painter.setPen(makePen(shadow, set->shadowWidth));
            // Nothing would cover a shadow drawn through a hollow body, so it is split in two. The
            // min and max shrink a piece to zero length when the high or the low does not reach
            // past the body.
            if (set->showCandleBar && !filled) {
                // A hollow body: the shadow stops at its outline.
                painter.drawLine(QPointF(high.x, std::min(high.y, bodyTop)),
                                 QPointF(high.x, bodyTop));
                painter.drawLine(QPointF(low.x, bodyBottom),
                                 QPointF(low.x, std::max(low.y, bodyBottom)));
            } else {
                // One stroke is enough here: a filled body is painted over its middle, and without
                // a body the candle is just this line.
                painter.drawLine(qp(high), qp(low));
            }
            if (!set->showCandleBar) continue;
            QRectF body(QPointF(open.x, bodyTop), QPointF(close.x, bodyBottom));
            // A body less than half a unit high would be almost invisible as a rectangle, so it
            // becomes a line one unit thick. This is how a candle with equal open and close gets
            // its cross bar.
            if (bodyBottom - bodyTop < 0.5) {
                painter.setPen(makePen(color, 1.0));
                painter.drawLine(QPointF(body.left(), bodyTop), QPointF(body.right(), bodyTop));
            } else if (filled) {
                painter.fillRect(body, toQColor(color));
            } else {
                painter.setPen(makePen(color, 1.0));
                painter.setBrush(Qt::NoBrush);
                // The outline is one unit wide and centred on its path; moving the path in by half
                // a unit keeps the stroke within the body's bounds, so hollow and filled candles
                // look equally wide.
                painter.drawRect(body.adjusted(0.5, 0.5, -0.5, -0.5));
            }
        }
    }
}

// A price with exactly `decimals` fraction digits, rounded half away from zero.
std::string priceText(double value, int decimals) {
    // Limits the count before it is used for rounding and for the size of the padding.
    decimals = std::clamp(decimals, 0, 15);
    std::string text = fc::Decimal::fromDouble(value).rounded(decimals).toString();
    if (decimals == 0) return text;
    // Fills up missing zeros: with 3 decimals, "12.5" has one digit after the dot and gets two
    // more, giving "12.500". A text without a dot gets one first, so "12" with 2 decimals becomes
    // "12.00".
    auto dot = text.find('.');
    if (dot == std::string::npos) {
        text += '.';
        dot = text.size() - 1;
    }
    const auto have = text.size() - dot - 1;
    if (have < static_cast<std::size_t>(decimals))
        text.append(static_cast<std::size_t>(decimals) - have, '0');
    return text;
}

// The highest high and the lowest low of the visible candles, each written beside its candle
// with a short line pointing at it, towards the middle of the chart.
void drawCandlePriceLabels(QPainter& painter, const CombinedChart& chart,
                           const CandleChartData& data) {
    const double from = chart.lowestVisibleX(), to = chart.highestVisibleX();
    for (const auto& set : data.dataSets()) {
        if (!set || !set->visible) continue;
        const CandleEntry* highest = nullptr;
        const CandleEntry* lowest = nullptr;
        for (const CandleEntry& e : set->entries()) {
            // Half a unit of slack, the half width of a candle's slot, so a candle partly in view
            // at the edge still counts. This is narrower than the range used for drawing, whose
            // margin would let candles out of view take the label.
            if (e.x < from - 0.5 || e.x > to + 0.5) continue;
            if (!std::isfinite(e.high) || !std::isfinite(e.low)) continue;
            // The strict comparison keeps the first candle when several share the same extreme.
            if (!highest || e.high > highest->high) highest = &e;
            if (!lowest || e.low < lowest->low) lowest = &e;
        }
        // Both stay null when the set has no usable candle in view; the search then moves on to
        // the next visible set.
        if (!highest || !lowest) continue;
        const ViewPortHandler& vp = chart.viewPortHandler();
        const Transformer& t = *chart.transformer(set->axisDependency);
        const Font font = Font::system(10);
        auto label = [&](double x, double y, const Color& color) {
            const Point at = t.pixelForValues(x, y);
            if (!finite(at)) return;
            // Points towards the wider side, which leaves the text the most room. In a content
            // from 0 to 200, a candle at 50 gets a line from 50 to 62 and text starting at 64; one
            // at 150 gets a line to 138 and text ending at 136.
            const bool toRight = at.x < vp.contentLeft() + vp.contentWidth() / 2.0;
            const double end = at.x + (toRight ? 12.0 : -12.0);
            painter.setPen(makePen(color, 0.5));
            painter.drawLine(QPointF(at.x, at.y), QPointF(end, at.y));
            // Keeps the centre of the text 6 units away from the top and bottom of the content,
            // where the clip would cut it. The pointing line stays at the true height of the
            // price.
            const double textY = std::clamp(at.y, vp.contentTop() + 6.0, vp.contentBottom() - 6.0);
            drawText(painter, priceText(y, chart.candlePriceLabels.decimals), font, color,
                     QPointF(end + (toRight ? 2.0 : -2.0), textY),
                     (toRight ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        };
        label(highest->x, highest->high, chart.candlePriceLabels.highestPriceColor);
        label(lowest->x, lowest->low, chart.candlePriceLabels.lowestPriceColor);
        return;  // the first candle set only
    }
}

template <class Set>
void drawLine(QPainter& painter, const Transformer& t, const Set& set, VisibleX visible) {
    // Segments between neighbouring points that both have a value; stroked one by one (a long
    // self-crossing path is far slower to fill as one shape).
    std::vector<QLineF> segments;
    // Circle centres are collected and painted after the segments, so the circles lie on top of
    // the line.
    std::vector<QPointF> points;
    segments.reserve(set.entryCount());
    // True while the previous point in range had a value, so that `last` may start a segment. The
    // y values 1, 2, NaN, 4, 5 give two segments, 1 to 2 and 4 to 5. A point with gaps on both
    // sides gives none and shows up only when circles are drawn.
    bool open = false;
    QPointF last;
    for (const ChartEntry& e : set.entries()) {
        if (!visible.contains(e.x)) continue;
        // A missing y is turned into a non-finite point, so missing values and failed conversions
        // share the one test below.
        Point p = std::isfinite(e.y) ? t.pixelForValues(e.x, e.y) : Point{NAN, NAN};
        if (!finite(p)) {
            open = false;  // a missing value breaks the line
            continue;
        }
        if (open) segments.emplace_back(last, qp(p));
        last = qp(p);
        open = true;
        if (set.drawCircles) points.push_back(last);
    }
    // Flat caps: round ones make the stroker several times slower for the same look.
    QPen pen = makePen(set.color(), set.lineWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawLines(segments.data(), static_cast<int>(segments.size()));
    if (set.drawCircles && set.circleRadius > 0.0) {
        // No outline, so a circle is exactly as large as its radius says.
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(set.color()));
        for (QPointF p : points) painter.drawEllipse(p, set.circleRadius, set.circleRadius);
    }
}

// shapeSize is the full width of a symbol, so an ellipse takes half of it as its radius. Shapes
// other than the circle are drawn as squares.
void drawScatter(QPainter& painter, const CombinedChart& chart, const ScatterChartData& data,
                 VisibleX visible) {
    for (const auto& set : data.dataSets()) {
        if (!set || !set->visible) continue;
        const Transformer& t = *chart.transformer(set->axisDependency);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(set->color()));
        double half = set->shapeSize / 2.0;
        for (const ChartEntry& e : set->entries()) {
            if (!visible.contains(e.x) || !std::isfinite(e.y)) continue;
            Point p = t.pixelForValues(e.x, e.y);
            if (!finite(p)) continue;
            if (set->shape == ScatterShape::circle) {
                painter.drawEllipse(qp(p), half, half);
            } else {
                painter.drawRect(QRectF(p.x - half, p.y - half, set->shapeSize, set->shapeSize));
            }
        }
    }
}

// Called twice per axis, once before the series and once after them; `behindData` matches the
// axis's setting in just one of the two calls, so a line is not painted twice.
void drawLimitLines(QPainter& painter, const CombinedChart& chart, const YAxis& axis,
                    bool behindData) {
    if (!axis.enabled || axis.drawLimitLinesBehindData != behindData) return;
    const ViewPortHandler& vp = chart.viewPortHandler();
    const Transformer& t = *chart.transformer(axis.side());
    for (const LimitLine& line : axis.limitLines()) {
        if (!std::isfinite(line.limit)) continue;
        // A horizontal line needs just the y of the converted point; the x given is a placeholder.
        double y = t.pixelForValues(0.0, line.limit).y;
        // These lines are drawn outside the clip, so the range must be tested here. The half unit
        // of tolerance keeps a limit lying right on the edge from vanishing through rounding.
        if (!std::isfinite(y) || y < vp.contentTop() - 0.5 || y > vp.contentBottom() + 0.5)
            continue;
        painter.setPen(makePen(line.lineColor, line.lineWidth, line.lineDashLengths));
        painter.drawLine(QPointF(vp.contentLeft(), y), QPointF(vp.contentRight(), y));
        if (line.label.empty()) continue;
        using P = LimitLine::LabelPosition;
        bool right = line.labelPosition == P::rightTop || line.labelPosition == P::rightBottom;
        bool top = line.labelPosition == P::leftTop || line.labelPosition == P::rightTop;
        // The label sits 2 units in from the chosen side and one line width clear of the line:
        // with the line at y = 100 and width 1, an upper label ends at 99 and a lower one starts
        // at 101.
        QPointF anchor(right ? vp.contentRight() - 2.0 : vp.contentLeft() + 2.0,
                       top ? y - line.lineWidth : y + line.lineWidth);
        drawText(painter, line.label, line.labelFont, line.labelColor, anchor,
                 (right ? Qt::AlignRight : Qt::AlignLeft) | (top ? Qt::AlignBottom : Qt::AlignTop));
    }
}

void drawYGrid(QPainter& painter, const CombinedChart& chart, const YAxisRenderer& renderer) {
    const YAxis& axis = *renderer.axis();
    if (!axis.enabled || !axis.drawGridLines) return;
    const ViewPortHandler& vp = chart.viewPortHandler();
    const Transformer& t = *chart.transformer(axis.side());
    // Grid lines may be drawn with or without antialiasing, per axis. It is switched on again at
    // the end, because the drawing that follows counts on it.
    painter.setRenderHint(QPainter::Antialiasing, axis.gridAntialias);
    auto values = renderer.labelValues();
    for (std::size_t i = 0; i < values.size(); ++i) {
        double y = t.pixelForValues(0.0, values[i]).y;
        if (!std::isfinite(y)) continue;
        // The pen is made per line, as the renderer decides for each index whether that line is
        // dashed.
        painter.setPen(
            makePen(axis.gridColor, axis.gridLineWidth,
                    renderer.gridLineDashed(i) ? axis.gridLineDashLengths : std::vector<double>{},
                    axis.gridLineDashPhase));
        painter.drawLine(QPointF(vp.contentLeft(), y), QPointF(vp.contentRight(), y));
    }
    if (axis.drawZeroLine) {
        double y = t.pixelForValues(0.0, 0.0).y;
        // Zero need not be within the visible values, so unlike the lines above this one is tested
        // against the content. It is always solid.
        if (std::isfinite(y) && y >= vp.contentTop() && y <= vp.contentBottom()) {
            painter.setPen(makePen(axis.gridColor, axis.gridLineWidth));
            painter.drawLine(QPointF(vp.contentLeft(), y), QPointF(vp.contentRight(), y));
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
}

// The value labels of one axis as drawChart writes them: each label's text, the anchor of its
// text (left- or right-aligned, centred vertically) and the box of its backdrop.
struct YLabel {
    // Position in the renderer's labelValues(), not in the list of labels: the two differ once a
    // label has been skipped.
    std::size_t index;
    std::string text;
    QPointF anchor;
    Qt::Alignment alignment;
    QRectF box;
};

// Does the layout without painting, so that it can also answer where the labels are. A disabled
// axis has no labels.
std::vector<YLabel> yLabels(const CombinedChart& chart, const YAxisRenderer& renderer) {
    std::vector<YLabel> labels;
    const YAxis& axis = *renderer.axis();
    if (!axis.enabled) return labels;
    const ViewPortHandler& vp = chart.viewPortHandler();
    const Transformer& t = *chart.transformer(axis.side());
    bool left = axis.side() == AxisDependency::left;
    bool inside = axis.labelPosition == YAxis::LabelPosition::insideChart;
    const QFontMetricsF metrics(qtFont(axis.labelFont));
    auto values = renderer.labelValues();
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The first value is taken as the bottom label and the last as the top one. With five
        // values and both switches off, indices 1 to 3 remain; a single value is both, so either
        // switch removes it.
        if (i == 0 && !axis.drawBottomYLabelEntry) continue;
        if (i + 1 == values.size() && !axis.drawTopYLabelEntry) continue;
        double y = t.pixelForValues(0.0, values[i]).y;
        if (!std::isfinite(y)) continue;
        double x;
        Qt::Alignment h;
        // Labels outside the content grow away from it and those inside grow inwards: a left axis
        // outside right-aligns its texts 4 units before the content, and inside left-aligns them 2
        // units after its edge. The right axis mirrors this.
        if (left) {
            x = inside ? vp.contentLeft() + 2.0 : vp.contentLeft() - 4.0;
            h = inside ? Qt::AlignLeft : Qt::AlignRight;
        } else {
            x = inside ? vp.contentRight() - 2.0 : vp.contentRight() + 4.0;
            h = inside ? Qt::AlignRight : Qt::AlignLeft;
        }
        std::string text = renderer.axisLabelText(values[i], i);
        if (text.empty()) continue;
        const QPointF anchor(x, y + axis.labelYOffset);
        const double width = metrics.horizontalAdvance(qs(text)) + 2.0;
        const double height = metrics.height();
        // The box has one unit to spare on both sides of the text. A text 30 wide makes a box 32
        // wide: right-aligned at x = 100 it covers 69 to 101, left-aligned 99 to 131.
        const double boxLeft = h & Qt::AlignRight ? anchor.x() - width + 1.0 : anchor.x() - 1.0;
        // The text is moved away here, so it has to be measured before this point.
        labels.push_back({i, std::move(text), anchor, h,
                          QRectF(boxLeft, anchor.y() - height / 2.0, width, height)});
    }
    return labels;
}

void drawYLabels(QPainter& painter, const CombinedChart& chart, const YAxisRenderer& renderer) {
    const YAxis& axis = *renderer.axis();
    if (!axis.enabled) return;
    const ViewPortHandler& vp = chart.viewPortHandler();
    if (axis.drawAxisLine) {
        double x = axis.side() == AxisDependency::left ? vp.contentLeft() : vp.contentRight();
        painter.setPen(makePen(axis.gridColor, axis.gridLineWidth));
        painter.drawLine(QPointF(x, vp.contentTop()), QPointF(x, vp.contentBottom()));
    }
    // Fetched again so that a label's index leads back to its value for the colour; this relies on
    // the renderer giving the same list as it gave to yLabels.
    const auto values = renderer.labelValues();
    for (const YLabel& label : yLabels(chart, renderer)) {
        // The backdrop goes before its own text, and covers grid or series under a label inside
        // the chart.
        if (axis.labelBackgroundColor)
            painter.fillRect(label.box, toQColor(*axis.labelBackgroundColor));
        drawText(painter, label.text, axis.labelFont,
                 renderer.axisLabelColor(values[label.index], label.index), label.anchor,
                 label.alignment | Qt::AlignVCenter);
    }
}

void drawXAxis(QPainter& painter, const CombinedChart& chart) {
    const XAxis& axis = chart.xAxis();
    if (!axis.enabled || !chart.xAxisRenderer) return;
    const ViewPortHandler& vp = chart.viewPortHandler();
    const Transformer& t = *chart.transformer(AxisDependency::left);
    auto values = chart.xAxisRenderer->labelValues(axis);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Just the x of the result is used, so the value given for y does not matter.
        double x = t.pixelForValues(values[i], 0.0).x;
        if (!std::isfinite(x) || x < vp.contentLeft() - 0.5 || x > vp.contentRight() + 0.5)
            continue;
        if (axis.drawGridLines) {
            painter.setPen(makePen(axis.gridColor, axis.gridLineWidth, axis.gridLineDashLengths,
                                   axis.gridLineDashPhase));
            painter.drawLine(QPointF(x, vp.contentTop()), QPointF(x, vp.contentBottom()));
        }
        using P = XAxis::LabelPosition;
        bool top = axis.labelPosition == P::top || axis.labelPosition == P::bottomInside;
        double y = top ? vp.contentTop() : vp.contentBottom();
        Qt::Alignment v = (axis.labelPosition == P::top || axis.labelPosition == P::bottomInside)
                              ? Qt::AlignBottom
                              : Qt::AlignTop;
        Qt::Alignment h = Qt::AlignHCenter;
        // Labels are normally centred on their position, which would push half of the outer ones
        // past the content. The first therefore starts at its position and the last ends there;
        // with a single value the second rule wins.
        if (axis.avoidFirstLastClipping && i == 0) h = Qt::AlignLeft;
        if (axis.avoidFirstLastClipping && i + 1 == values.size()) h = Qt::AlignRight;
        drawText(painter, chart.xAxisRenderer->axisLabelText(values[i], i), axis.labelFont,
                 chart.xAxisRenderer->axisLabelColor(axis, values[i], i),
                 QPointF(x, y + axis.labelYOffset), h | v);
        // For bothSided the text above went under the content, and this second copy goes over it.
        if (axis.labelPosition == P::bothSided) {
            drawText(painter, chart.xAxisRenderer->axisLabelText(values[i], i), axis.labelFont,
                     chart.xAxisRenderer->axisLabelColor(axis, values[i], i),
                     QPointF(x, vp.contentTop() + axis.labelYOffset), h | Qt::AlignBottom);
        }
    }
}

// Picks the first set with highlighting enabled, candle sets before line sets, whether or not the
// set is visible. The pointer is borrowed from the data and must not outlive it.
const HighlightLines* highlightStyle(const CombinedChartData& data) {
    if (data.candleData) {
        for (const auto& set : data.candleData->dataSets()) {
            if (set && set->highlightEnabled) return set.get();
        }
    }
    if (data.lineData) {
        for (const auto& set : data.lineData->dataSets()) {
            if (set && set->highlightEnabled) return set.get();
        }
    }
    return nullptr;
}

void drawHighlight(QPainter& painter, const CombinedChart& chart) {
    if (!chart.highlighted || !chart.data()) return;
    const HighlightLines* style = highlightStyle(*chart.data());
    // Default style for data in which no set offers one. It is declared at function level because
    // `style` may point to it until the end.
    HighlightLines fallback;
    if (!style) style = &fallback;
    const auto& h = *chart.highlighted;
    Point p = chart.pixelForValues(h.x, h.y, h.axis);
    const ViewPortHandler& vp = chart.viewPortHandler();
    painter.setPen(makePen(style->highlightColor, 1.0));
    if (style->drawVerticalHighlightIndicator && std::isfinite(p.x)) {
        painter.drawLine(QPointF(p.x, vp.contentTop()), QPointF(p.x, vp.contentBottom()));
    }
    // The highlighted value may be scrolled out of the vertical range; its line is then dropped,
    // since no clip is active here to hide it.
    if (style->drawHorizontalHighlightIndicator && std::isfinite(p.y) && p.y >= vp.contentTop() &&
        p.y <= vp.contentBottom()) {
        painter.drawLine(QPointF(vp.contentLeft(), p.y), QPointF(vp.contentRight(), p.y));
    }
}

void drawLegend(QPainter& painter, const CombinedChart& chart) {
    const Legend& legend = chart.legend();
    if (!legend.enabled || legend.entries().empty()) return;
    const ViewPortHandler& vp = chart.viewPortHandler();
    QFont qfont = qtFont(legend.font);
    QFontMetricsF metrics(qfont);
    // Falls back to the font's height when neededHeight is still 0 or too small, so the row has a
    // sensible height even if it was not measured.
    double rowHeight = std::max(legend.neededHeight, metrics.height());
    double y = legend.verticalAlignment == Legend::VerticalAlignment::top ? legend.yOffset
               : legend.verticalAlignment == Legend::VerticalAlignment::bottom
                   ? vp.chartHeight() - legend.yOffset - rowHeight
                   : (vp.chartHeight() - rowHeight) / 2.0;
    // The width of the row, needed before the first entry is placed. With the default sizes and
    // texts 20 and 30 wide it is (8 + 3 + 20 + 6) + (8 + 3 + 30 + 6) = 84, so centred in a chart
    // 300 wide the row starts at 108. The space after the last entry is included.
    double total = 0.0;
    for (const LegendEntry& e : legend.entries()) {
        LegendForm form = e.form == LegendForm::fromLegend ? legend.form : e.form;
        if (form != LegendForm::none) total += legend.formSize + legend.formToTextSpace;
        total += metrics.horizontalAdvance(qs(e.label)) + legend.xEntrySpace;
    }
    double x = legend.horizontalAlignment == Legend::HorizontalAlignment::left ? legend.xOffset
               : legend.horizontalAlignment == Legend::HorizontalAlignment::right
                   ? vp.chartWidth() - legend.xOffset - total
                   : (vp.chartWidth() - total) / 2.0;
    // x must advance by the same amounts as were summed above, or centred and right-aligned rows
    // would drift.
    for (const LegendEntry& e : legend.entries()) {
        Color color = e.labelColor.value_or(legend.textColor);
        LegendForm form = e.form == LegendForm::fromLegend ? legend.form : e.form;
        double mid = y + rowHeight / 2.0, s = legend.formSize;
        // Set anew for each entry, because the text of the previous one and the line symbol both
        // leave a pen behind.
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(color));
        if (form == LegendForm::square) painter.drawRect(QRectF(x, mid - s / 2, s, s));
        if (form == LegendForm::circle) painter.drawEllipse(QRectF(x, mid - s / 2, s, s));
        if (form == LegendForm::line) {
            painter.setPen(makePen(color, 1.5));
            painter.drawLine(QPointF(x, mid), QPointF(x + s, mid));
        }
        // The empty form draws nothing but still takes its room here, so its text lines up with
        // those that have a symbol.
        if (form != LegendForm::none) x += s + legend.formToTextSpace;
        drawText(painter, e.label, legend.font, color, QPointF(x, y), Qt::AlignLeft | Qt::AlignTop);
        x += metrics.horizontalAdvance(qs(e.label)) + legend.xEntrySpace;
    }
}

// Counts entries without looking at visibility: a chart whose sets are all hidden still gets its
// axes, not the no-data text.
bool hasEntries(const CombinedChart& chart) {
    const auto& data = chart.data();
    if (!data) return false;
    return (data->lineData && data->lineData->entryCount() > 0) ||
           (data->barData && data->barData->entryCount() > 0) ||
           (data->candleData && data->candleData->entryCount() > 0) ||
           (data->scatterData && data->scatterData->entryCount() > 0);
}

}  // namespace

// To be called again after the legend's entries or font change, before drawing. The height is
// stored first because the offsets are then calculated from it; it is rounded up, so 11.3 becomes
// 12.
void measureLegend(CombinedChart& chart) {
    Legend& legend = chart.legend();
    legend.neededHeight =
        legend.entries().empty() ? 0.0 : std::ceil(QFontMetricsF(qtFont(legend.font)).height());
    chart.calculateOffsets();
}

void drawChart(QPainter& painter, const CombinedChart& chart) {
    const ViewPortHandler& vp = chart.viewPortHandler();
    // Paired with a restore on both ways out, so the caller's painter gets its state back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QRectF frame(0, 0, vp.chartWidth(), vp.chartHeight());
    if (chart.backgroundColor.alpha > 0.0) painter.fillRect(frame, toQColor(chart.backgroundColor));
    // Without entries the background and a text are all that is drawn; grid, axes and legend are
    // left out.
    if (!hasEntries(chart)) {
        Qt::Alignment h = chart.noDataTextAlignment == TextAlignment::left     ? Qt::AlignLeft
                          : chart.noDataTextAlignment == TextAlignment::center ? Qt::AlignHCenter
                                                                               : Qt::AlignRight;
        double x = h == Qt::AlignLeft      ? 0.0
                   : h == Qt::AlignHCenter ? vp.chartWidth() / 2.0
                                           : vp.chartWidth();
        drawText(painter, chart.noDataText, chart.noDataFont, chart.noDataTextColor,
                 QPointF(x, vp.chartHeight() / 2.0), h | Qt::AlignVCenter);
        painter.restore();
        return;
    }
    QRectF content(vp.contentLeft(), vp.contentTop(), vp.contentWidth(), vp.contentHeight());
    if (chart.drawGridBackground) painter.fillRect(content, toQColor(chart.gridBackgroundColor));

    const CombinedChartData& data = *chart.data();
    if (chart.leftYAxisRenderer) drawYGrid(painter, chart, *chart.leftYAxisRenderer);
    if (chart.rightYAxisRenderer) drawYGrid(painter, chart, *chart.rightYAxisRenderer);
    drawLimitLines(painter, chart, chart.leftAxis(), true);
    drawLimitLines(painter, chart, chart.rightAxis(), true);

    // The inner save holds the clip, and its restore removes it again: axis texts and the legend
    // lie largely outside the content and would be cut off otherwise.
    painter.save();
    painter.setClipRect(content);
    VisibleX visible = visibleX(chart);
    // Bars and candles are upright rectangles and lines: drawn without antialiasing, which
    // costs most of a frame and adds nothing to them.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (data.barData) drawBars(painter, chart, *data.barData, visible);
    if (data.candleData) drawCandles(painter, chart, *data.candleData, visible);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (data.lineData) {
        for (const auto& set : data.lineData->dataSets()) {
            if (set && set->visible)
                drawLine(painter, *chart.transformer(set->axisDependency), *set, visible);
        }
    }
    if (data.scatterData) drawScatter(painter, chart, *data.scatterData, visible);
    // After all the series, so that no line or symbol covers the prices, but still within the
    // clip.
    if (data.candleData) drawCandlePriceLabels(painter, chart, *data.candleData);
    painter.restore();

    drawLimitLines(painter, chart, chart.leftAxis(), false);
    drawLimitLines(painter, chart, chart.rightAxis(), false);
    drawXAxis(painter, chart);
    // Value labels come after the data because they can be placed inside the chart, where the
    // series would paint over them.
    if (chart.leftYAxisRenderer) drawYLabels(painter, chart, *chart.leftYAxisRenderer);
    if (chart.rightYAxisRenderer) drawYLabels(painter, chart, *chart.rightYAxisRenderer);
    drawHighlight(painter, chart);
    if (chart.drawBorders) {
        painter.setPen(makePen(chart.borderColor, chart.borderLineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(content);
    }
    drawLegend(painter, chart);
    painter.restore();
}

// The image is measured in device pixels, the chart in its own units: a chart 100.4 wide at scale
// 2 gives lround(200.8) = 201 pixels. At least one pixel is kept either way, because a QImage of
// size 0 is null and cannot be painted on.
QImage renderChart(const CombinedChart& chart, double scale) {
    const ViewPortHandler& vp = chart.viewPortHandler();
    int w = std::max(1, static_cast<int>(std::lround(vp.chartWidth() * scale)));
    int h = std::max(1, static_cast<int>(std::lround(vp.chartHeight() * scale)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the chart's background may be transparent, so it
    // has to be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The painter does the scaling, so drawChart works in chart units at any scale and texts and
    // lines grow along.
    painter.scale(scale, scale);
    drawChart(painter, chart);
    return image;
}

// Boxes are in chart units, those of the left axis first. They come from the same layout that
// drawYLabels paints, and follow the same no-entries rule as drawChart, so no box is reported for
// a label that is not drawn.
std::vector<QRectF> valueLabelBoxes(const CombinedChart& chart) {
    std::vector<QRectF> boxes;
    if (!hasEntries(chart)) return boxes;  // no labels on an empty chart
    for (const auto* renderer : {chart.leftYAxisRenderer.get(), chart.rightYAxisRenderer.get()}) {
        if (!renderer) continue;
        for (const YLabel& label : yLabels(chart, *renderer)) boxes.push_back(label.box);
    }
    return boxes;
}

}  // namespace ui::chart
