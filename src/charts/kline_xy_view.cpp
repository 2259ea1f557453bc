/*
 * Holds the overlay's state and paints from it: the host's calls store positions, texts and flags
 * and ask for a repaint, and paintEvent turns what is stored into lines, texts and fills. isKLine_
 * chooses between two sets of state, the five grid lines or the day separators, band and time
 * labels; marker, cross-hair and panel serve both. Separators, band, cross-hair and time labels
 * are kept as x values fixed at the time of the call, so a new width needs new calls, while the
 * grid lines take the current width at each paint. Changes to the panel's box reach the host
 * through alertMoved.
 */
#include "charts/kline_xy_view.h"

#include <QtGui/qfontmetrics.h>
#include <QtGui/qpainter.h>
#include <QtGui/qpainterpath.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "charts/kline_view.h"
#include "intl/date_text.h"
#include "net/live_figure.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/text_metrics.h"

namespace fc {

namespace {

// Label texts start 2 below the charts and are 14 high, so they use 16 of these 20.
constexpr double kBottomStrip = 20;  // room for the time labels under the charts
constexpr double kTimeLineTop = 20;
constexpr double kTimeLabelFontSize = 10;
constexpr double kTimeLabelHeight = 14;
// kPanelHeight in the header spells out the same 15, so the two must change together. Fourteen
// rows starting 2 below the panel's top end at 212 of its 214.
constexpr double kRowHeight = 15;

// Named colours that the overlay falls back to white for when the appearance lacks them.
QColor colorOrWhite(std::string_view name) {
    QColor c = ui::namedQColor(name);
    return c.isValid() ? c : QColor(Qt::white);
}

// The 0.4 replaces whatever alpha the named colour had. paintEvent passes the result through
// over() before drawing any line with it.
QColor gridColor() {
    QColor c = colorOrWhite("c.rise");
    c.setAlphaF(0.4F);
    return c;
}

// A 0.5-point line centred on x, solid or dashed 2, 2. The overlay fills its lines and boxes on
// whole device pixels, without antialiasing: antialiased fractional rectangles cost milliseconds
// a frame at a phone's density.
void drawVerticalLine(QPainter& painter, double x, double top, double bottom, const QColor& color,
                      bool dashed) {
    if (!dashed) {
        painter.fillRect(QRectF(x - 0.25, top, 0.5, bottom - top), color);
        return;
    }
    // Each period of 4 has 2 filled, and the last dash is cut at bottom: from 20 to 101 it starts
    // at 100 and is 1 tall.
    for (double y = top; y < bottom; y += 4) {
        painter.fillRect(QRectF(x - 0.25, y, 0.5, std::min(2.0, bottom - y)), color);
    }
}

// `color` as it shows over `background`, made opaque: translucent fills of tall thin lines are
// blended span by span (and handed to worker threads), opaque ones are plain copies.
QColor over(const QColor& color, const QColor& background) {
    // Blending needs a known, opaque background; without one the colour goes back unchanged and
    // stays translucent. With alpha 0.4, a channel of 0.5 over 1.0 becomes 0.5 * 0.4 + 1.0 * 0.6 =
    // 0.8.
    if (!background.isValid() || background.alpha() != 255 || color.alpha() == 255) return color;
    const double a = color.alphaF();
    auto mix = [a](double c, double b) { return c * a + b * (1 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(color.redF(), background.redF())),
                            static_cast<float>(mix(color.greenF(), background.greenF())),
                            static_cast<float>(mix(color.blueF(), background.blueF())));
}

// One line of the panel, with exactly one of the two pointers set: a value row brings its own text
// and colour, a title row only a fixed text. paintAlert reads title only where value is null.
struct PanelRow {
    const KLineAlertView::Row* value = nullptr;
    const char* title = nullptr;
};

}  // namespace

KLineXYView::KLineXYView(bool isKLine, QWidget* parent)
    : QWidget(parent), isKLine_(isKLine), alert_(isKLine) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt would otherwise erase the widget before painting and could cover the chart beneath.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    if (isKLine_) {
        for (auto& line : drawLines_) line = GridLine{};
        gridTop_ = 0;
    }
}

// Places the lines first and the panel second, then reports a changed box. A coordinate that is
// not finite leaves everything as it was. The panel itself is not shown here; that is left to
// setAlertShown.
void KLineXYView::showCrosshair(double x, double y, double top) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    // Taken before any member changes, because lineTop_ and alertLeft_ both feed the box. While
    // the panel is hidden both boxes are empty and compare equal, so alertMoved stays quiet.
    const auto before = alertBox();
    const double w = width(), h = height();
    xLineShown_ = yLineShown_ = true;
    // Must be set before y is clamped below, which uses it as the upper bound.
    lineTop_ = isKLine_ ? (std::isfinite(top) ? top : 0) : kTimeLineTop;
    xPos_ = x <= w ? x - 0.25 : w;
    if (y <= lineTop_) {
        yPos_ = lineTop_;
    } else if (h - kBottomStrip <= y) {
        yPos_ = h - kBottomStrip;
    } else {
        yPos_ = y - 0.25;
    }
    // The panel changes sides only when the finger comes under it.
    double left = alertLeft();
    if (x > w - kPanelWidth) {
        left = 0;
    } else if (x < kPanelWidth) {
        left = w - kPanelWidth;
    }
    alertLeft_ = left;
    update();
    if (alertBox() != before && alertMoved) alertMoved();
}

// alertLeft_ is kept, so the panel comes back on the side it last had. The flag is read before it
// is cleared, since only a panel that was showing gives alertMoved something to report.
void KLineXYView::hideCrosshair() {
    const bool panel = alertShown_;
    xLineShown_ = yLineShown_ = alertShown_ = false;
    update();
    if (panel && alertMoved) alertMoved();
}

void KLineXYView::setAlertShown(bool shown) {
    const bool changed = shown != alertShown_;
    alertShown_ = shown;
    // Repaints even when the flag is unchanged: rows filled through alertView() cause no repaint
    // of their own.
    update();
    if (changed && alertMoved) alertMoved();
}

std::optional<QRectF> KLineXYView::alertBox() const {
    if (!alertShown_) return std::nullopt;
    // Fourteen rows on either chart.
    return QRectF(alertLeft(), isKLine_ ? lineTop_ : kTimeLineTop, kPanelWidth, kPanelHeight);
}

// Follows the right edge of the view until the first showCrosshair stores a number; from then on
// the stored one counts.
double KLineXYView::alertLeft() const {
    return alertLeft_.value_or(width() - kPanelWidth);
}

// The marker is 6 high, so its top is y - 3, held at 0 or below the view's top: y = 2 gives 0. If
// no finite y has come yet, latestTop_ is still -6 and the marker lies wholly above the view,
// although it counts as shown.
void KLineXYView::showLatestPrice(double, double y) {
    latestShown_ = true;
    const double top = y - 3;
    if (!std::isfinite(top)) return;  // the marker keeps its place
    latestTop_ = std::max(top, 0.0);
    update();
}

void KLineXYView::hideLatestPrice() {
    if (!latestShown_) return;
    latestShown_ = false;
    update();
}

// Walks from the oldest day to today, adding up bars. Days of 240, 240 and 100 bars start at 0,
// 240 and 480; with an axisMaximum of 720 and a width of 360 the band ends at 240, where the last
// day starts. A day without models counts as 0 bars.
void KLineXYView::updateDays(int dayBack, const std::map<int, AllTimeLineModel>& dayModels,
                             double axisMaximum) {
    std::vector<double> starts;
    std::vector<std::string> dates;
    // Each day starts after the bars of the day walked before it, so a day missing in between
    // moves no separator.
    double total = 0;
    std::size_t previousBars = 0;
    for (int h = dayBack; h >= 0; --h) {
        auto it = dayModels.find(h);
        if (it == dayModels.end()) continue;
        total += static_cast<double>(previousBars);
        starts.push_back(total);
        dates.push_back(it->second.tradeDate.value_or(""));
        previousBars = it->second.models ? it->second.models->size() : 0;
    }
    const double w = width();
    const bool scaled = axisMaximum > 0 && std::isfinite(axisMaximum);
    // The empty test also guards starts.back(), and a single day (dayBack 0) gets no band.
    bandWidth_ = dayBack == 0 || starts.empty() || !scaled ? 0 : w / axisMaximum * starts.back();
    drawDayLines(starts, dates, w, axisMaximum);
}

void KLineXYView::drawDayLines(std::span<const double> starts, std::span<const std::string> dates,
                               double width, double axisMaximum) {
    // Cleared before the checks, so a call with too few days or an unusable axis removes the old
    // separators.
    dayLines_.clear();
    update();
    if (dates.size() < 2 || !(axisMaximum > 0) || !std::isfinite(axisMaximum)) return;
    for (std::size_t i = 0; i < dates.size() && i < starts.size(); ++i) {
        DayLine line;
        line.x = width / axisMaximum * starts[i];
        if (auto date = dateFromString("yyyy-MM-dd", dates[i]))
            line.text = formatDate(*date, "MM/dd");
        dayLines_.push_back(std::move(line));
    }
}

// Labels have to be added from left to right, the last one at the end, because placedTimeLabels
// compares each text only with the one placed before it.
void KLineXYView::addTimeLabel(std::string text, bool isFirst, bool isLast, double x) {
    if (!std::isfinite(x)) return;
    timeLabels_.push_back({std::move(text), isFirst, isLast, x});
    update();
}

std::vector<KLineXYView::PlacedTimeLabel> KLineXYView::placedTimeLabels() const {
    // Must be the font paintEvent sets, or the measured widths would not match the drawn texts.
    const QFontMetricsF metrics(ui::qtFont(ui::Font::system(kTimeLabelFontSize)));
    const double top = height() - kBottomStrip + 2;
    std::vector<PlacedTimeLabel> placed;
    for (std::size_t i = 0; i < timeLabels_.size(); ++i) {
        const TimeLabel& label = timeLabels_[i];
        const double width = metrics.horizontalAdvance(QString::fromStdString(label.text));
        double left = label.x - width / 2;
        // The 0.25 is half the line's thickness, so the text starts or ends flush with the outer
        // side of its line.
        if (label.isFirst) left = label.x - 0.25;
        if (label.isLast) left = label.x + 0.25 - width;
        const QRectF rect(left, top, width, kTimeLabelHeight);
        // A little room between two texts.
        auto runsInto = [&rect](const PlacedTimeLabel& before) {
            return before.rect.right() + 2 > rect.left();
        };
        // The last label makes room by removing texts already placed, stopping at the first label,
        // which is not removed. With the last at x = 300 and texts 30 wide, it starts at 270.25; a
        // text centred on 262 ends at 277 and is dropped.
        if (label.isLast) {
            while (!placed.empty() && runsInto(placed.back()) &&
                   !timeLabels_[placed.back().index].isFirst)
                placed.pop_back();
        } else if (!placed.empty() && runsInto(placed.back())) {
            continue;
        }
        placed.push_back({i, rect});
    }
    return placed;
}

void KLineXYView::clearTimeLabels() {
    timeLabels_.clear();
    update();
}

void KLineXYView::updateDrawLabels(const ui::chart::CombinedChart& chart,
                                   std::span<const TimeLineBody> models,
                                   const std::optional<KlineCycleModel>& cycle, double top) {
    gridTop_ = std::isfinite(top) ? top : 0;
    const double w = width();
    const auto count = static_cast<std::ptrdiff_t>(models.size());
    // Pointers into the caller's bars, used only during this call; a hidden grid line leaves null
    // in its place.
    std::array<const TimeLineBody*, kGridPositions.size()> under{};
    for (std::size_t i = 0; i < kGridPositions.size(); ++i) {
        GridLine& line = drawLines_[i];
        const double value = chart.valueForTouchPoint({w * kGridPositions[i], 0}).x;
        std::ptrdiff_t index = -1;
        if (std::isfinite(value)) {
            // With 100 bars, 37.8 gives bar 37, -0.6 gives bar 0, and 100.2 gives none, which
            // hides the line. The range is checked as a double, before the cast, so a huge value
            // cannot overflow the index.
            const double k = std::floor(value);
            if (k >= 1 && k < static_cast<double>(count)) {
                index = static_cast<std::ptrdiff_t>(k);
            } else if (k <= 0 && count > 0) {
                index = 0;
            }
        }
        if (index < 0) {
            line = GridLine{false, ""};
            continue;
        }
        line.shown = true;
        under[i] = &models[static_cast<std::size_t>(std::min(index, count - 1))];
    }
    // All five bars are passed together, and a line that gets no text back is still drawn, only
    // without a label.
    const auto texts = timeLabelTexts(under, cycle);
    for (std::size_t i = 0; i < kGridPositions.size(); ++i)
        drawLines_[i].text = texts[i].value_or("");
    update();
}

QRectF KLineXYView::gridLabelRect(std::size_t i) const {
    if (i >= drawLines_.size() || !drawLines_[i].shown || drawLines_[i].text.empty()) return {};
    const QFontMetricsF metrics(ui::qtFont(ui::Font::system(kTimeLabelFontSize)));
    return QRectF(width() * kGridPositions[i], height() - kBottomStrip + 2,
                  metrics.horizontalAdvance(QString::fromStdString(drawLines_[i].text)),
                  kTimeLabelHeight);
}

// Paints from back to front: grid or days, then the marker, the cross-hair, and the panel on top
// of all.
void KLineXYView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double w = width(), h = height();
    const double bottom = h - kBottomStrip;
    const QColor labelColor = colorOrWhite("c.rise");
    // The lines lie over the host's background.
    const auto hostBackground =
        parentWidget() ? ui::background(parentWidget()) : std::optional<ui::DynamicColor>();
    const QColor grid = over(gridColor(), ui::resolveToQColor(hostBackground));
    painter.setFont(ui::qtFont(ui::Font::system(kTimeLabelFontSize)));
    const double labelHeight = kTimeLabelHeight;

    if (isKLine_) {
        for (std::size_t i = 0; i < drawLines_.size(); ++i) {
            if (!drawLines_[i].shown) continue;
            const double x = w * kGridPositions[i];
            // Shifted by 0.25 so that the line covers x to x + 0.5 and the one at 0 lies fully
            // inside the view.
            drawVerticalLine(painter, x + 0.25, gridTop_, bottom, grid, true);
            painter.setPen(labelColor);
            const QRectF text = gridLabelRect(i);
            // A line without text yields a null rectangle at the origin, where drawing the empty
            // string leaves no mark.
            painter.drawText(QRectF(text.topLeft(), QSizeF(80, labelHeight)),
                             Qt::AlignLeft | Qt::AlignTop,
                             QString::fromStdString(drawLines_[i].text));
        }
    } else {
        // Comes first so that separators, lines and texts lie over the tint.
        if (bandWidth_ > 0) {
            QColor band = colorOrWhite("c.main");
            band.setAlphaF(0.1F);
            painter.fillRect(QRectF(0, kTimeLineTop, bandWidth_, bottom - kTimeLineTop), band);
        }
        for (const DayLine& line : dayLines_) {
            painter.fillRect(QRectF(line.x, kTimeLineTop, 1, bottom - kTimeLineTop), labelColor);
            painter.setPen(labelColor);
            painter.drawText(QRectF(line.x, bottom + 2, 80, labelHeight),
                             Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(line.text));
        }
        // Day separators and time labels are separate lists that do not clear each other; a host
        // going from one day to several has to call clearTimeLabels itself.
        for (const TimeLabel& label : timeLabels_) {
            drawVerticalLine(painter, label.x, kTimeLineTop, bottom, grid,
                             !label.isFirst && !label.isLast);
        }
        painter.setPen(labelColor);
        for (const PlacedTimeLabel& placed : placedTimeLabels()) {
            painter.drawText(placed.rect, Qt::AlignHCenter | Qt::AlignTop,
                             QString::fromStdString(timeLabels_[placed.index].text));
        }
    }

    if (latestShown_) {
        const double right = w - 0.5;
        QPainterPath path;
        path.moveTo(right - 12, latestTop_ + 3);
        path.lineTo(right, latestTop_);
        path.lineTo(right, latestTop_ + 6);
        path.closeSubpath();
        // Only the slanted edges need smoothing; it is switched off again for the plain fills that
        // follow.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path, colorOrWhite(figure_ ? figure_->color("c.line.common.4")
                                                    : std::string_view("c.line.common.4")));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    const QColor reticle = colorOrWhite("c.line.reticle");
    if (xLineShown_) painter.fillRect(QRectF(xPos_, lineTop_, 0.5, bottom - lineTop_), reticle);
    if (yLineShown_) painter.fillRect(QRectF(0, yPos_, w, 0.5), reticle);
    if (alertShown_) paintAlert(painter);
}

void KLineXYView::followFigure(const LiveFigure* figure) {
    figure_ = figure;
    showLook();
}

// Only the panel and the marker take their colours from figure_, so with both hidden there is
// nothing to redraw.
void KLineXYView::showLook() {
    if (alertShown_ || latestShown_) update();
}

bool KLineXYView::isLive() const {
    return !figure_ || figure_->live();
}

// Without a figure the result points into row.color, so use it before the row is changed.
std::string_view KLineXYView::shownColor(const KLineAlertView::Row& row) const {
    return figure_ ? figure_->color(row.color) : std::string_view(row.color);
}

void KLineXYView::paintAlert(QPainter& painter) const {
    const KLineAlertView& a = alert_;
    std::vector<PanelRow> rows;
    if (isKLine_) {
        // Both lists must keep fourteen rows, the number kPanelHeight is built on. On the K-line
        // chart the fields serve other titles than their names suggest: latestPrice stands under
        // the open, avg under the high, label1 under the low and label2 under the close.
        rows = {{&a.price, nullptr},       {&a.time, nullptr},   {nullptr, "开盘"},
                {&a.latestPrice, nullptr}, {nullptr, "最高"},    {&a.avg, nullptr},
                {nullptr, "最低"},         {&a.label1, nullptr}, {nullptr, "收盘"},
                {&a.label2, nullptr},      {&a.chg, nullptr},    {&a.gain, nullptr},
                {nullptr, "成交量"},       {&a.volume, nullptr}};
    } else {
        rows = {{&a.price, nullptr},       {&a.time, nullptr},    {nullptr, "价格"},
                {&a.latestPrice, nullptr}, {nullptr, "均价"},     {&a.avg, nullptr},
                {nullptr, "涨跌"},         {&a.chg, nullptr},     {&a.gain, nullptr},
                {nullptr, "成交量"},       {&a.volume, nullptr},  {&a.num, nullptr},
                {nullptr, "持仓量"},       {&a.totalNum, nullptr}};
    }
    // alertBox() is empty while the panel is hidden, so this may run only with alertShown_ set, as
    // paintEvent ensures.
    const QRectF box = *alertBox();
    const double left = box.left(), top = box.top();
    painter.fillRect(box, colorOrWhite("c.bg.main"));
    painter.setFont(ui::qtFont(ui::Font::system(12)));
    double y = top + 2;
    for (const PanelRow& row : rows) {
        QColor color = ui::namedQColor(row.value ? shownColor(*row.value) : "c.secondary");
        painter.setPen(color.isValid() ? color : QColor(Qt::white));
        const QString text =
            QString::fromStdString(row.value ? row.value->text : std::string(row.title));
        painter.drawText(QRectF(left + 3, y, kPanelWidth - 6, kRowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        y += kRowHeight;
    }
}

}  // namespace fc
