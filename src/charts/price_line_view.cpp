/*
 * Turns a trading line's model, the latest quote and the state of the links into a title and a
 * stroke, and paints them. The view's own update(model) picks the show method for the kind of
 * line, which fills look_ and ends with followLinks, the step that lays the outage look over the
 * live colours. paintEvent works from look_ and the placement fields, so a new value in the public
 * quote or links shows after the next update(model). Two heights matter throughout: the frame,
 * which the line halves, and the title's room, which lies below the frame or, with titleAbove_,
 * above it.
 */
#include "charts/price_line_view.h"

#include <QtGui/qfontmetrics.h>
#include <QtGui/qpainter.h>
#include <QtGui/qpainterpath.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "base/decimal.h"
#include "db/db.h"
#include "intl/number_text.h"
#include "net/liveness.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/named_color.h"
#include "ui/text_metrics.h"

namespace fc {

namespace {

// Qt counts dash lengths in pen widths and wants an even number of entries, dash then gap. The pen
// in paintEvent is 1 wide, so this is 2 points drawn and 2 left open.
const std::vector<double> kShortDash{2, 2};
const std::vector<double> kDashDot{5, 2, 1, 2};

// A volume that is not set is written as 0, so the title keeps its form.
std::string volumeText(const DrawLineBody& m) {
    return std::to_string(m.volume.value_or(0));
}

// What follows a position's profit: the contract's currency. A currency id of digits only is the
// server's key of the currency, not a unit; written after the profit it would read as more digits.
std::string currencySuffix(const ContractModel* contract) {
    if (!contract) return {};
    const std::string& id = contract->currencyId;
    // The cast to unsigned char matters: std::isdigit is undefined for a negative char, which a
    // non-ASCII byte can be. An empty id counts as all digits and gives an empty suffix either
    // way.
    const bool key =
        std::all_of(id.begin(), id.end(), [](unsigned char ch) { return std::isdigit(ch) != 0; });
    return key ? std::string() : id;
}

// "white" is answered before the lookup, and a name that gives no valid colour falls back to
// white, so the painter never gets an invalid colour.
QColor named(const std::string& name) {
    if (name == "white") return QColor(Qt::white);
    QColor c = ui::namedQColor(name);
    return c.isValid() ? c : QColor(Qt::white);
}

}  // namespace

// A line without a kind counts as live. For a trailing stop that is not being moved, trade up and
// quote down gives false; the same stop without trailing gives true.
bool lineFiguresLive(const DrawLineBody& line, LinksLive links) {
    if (!line.lineType) return true;
    switch (*line.lineType) {
        case DrawLineType::positionLine:
            return links.quote && links.trade;
        case DrawLineType::pendingLine:
        case DrawLineType::conditionOrder:
            return line.isChange || links.trade;
        case DrawLineType::stopLoss:
            return line.isChange || (links.trade && (!line.trailing || links.quote));
        case DrawLineType::warning:
        case DrawLineType::analysisLine:
            return true;
    }
    return true;
}

PriceLineView::PriceLineView(const QRect& frame, std::shared_ptr<DrawLineBody> model,
                             std::optional<RspQuote> quote, ContractLookup lookup, QWidget* parent)
    : QWidget(parent), quote(std::move(quote)), lookup_(std::move(lookup)) {
    // The title hangs under the line, below the frame: the view keeps room for it.
    frameHeight_ = frame.height();
    // A frame 20 high makes a view 40 high. The extra room is below because titleAbove_ starts as
    // false; setTitleAbove later moves the view and leaves its size alone.
    setGeometry(frame.adjusted(0, 0, 0, kTitleHeight));
    setAttribute(Qt::WA_NoSystemBackground);
    model_ = model;
    // This is the class's own update, not QWidget's. links still has its default value here, so a
    // caller that sets it after construction must call update(model) again for the title to
    // follow.
    update(std::move(model));
}

std::string PriceLineView::priceText(double price, std::optional<double> tickSize,
                                     std::int64_t decimals) {
    Decimal value = Decimal::fromDouble(price);
    if (tickSize && *tickSize != 0) {
        // Whole ticks, counted in decimals: 3500.3 on a 0.2 tick is 17501.5 ticks, exactly.
        const Decimal tick = Decimal::fromDouble(*tickSize);
        // With 3500.3 on a 0.2 tick, whole is 17501 and rest 0.5, which reaches the half, so the
        // price becomes 17502 * 0.2 = 3500.4. At 3500.2 the count is 17501 with no rest, and the
        // price stays. A missing or zero tick skips the snapping, which also avoids a division by
        // zero.
        const Decimal ticks = value / tick;
        const Decimal whole = ticks.rounded(0, RoundingMode::towardZero);
        const Decimal rest = ticks - whole;
        value =
            (rest >= Decimal::fromParts(false, 5, -1) ? whole + Decimal::fromInt(1) : whole) * tick;
    }
    // The clamp comes before the narrowing to int, so no 64-bit value can wrap. The scale is
    // passed as both bounds of the digits, which keeps trailing zeros: 3500.4 with 2 decimals ends
    // in .40.
    const int scale = static_cast<int>(std::clamp<std::int64_t>(decimals, 0, 12));
    return formatNumber(value.rounded(scale), scale, scale);
}

// Null without a quote, and possibly null from the lookup, so callers check the result: the price
// titles then use 0 decimals and the profit a multiplier of 0. A lookup given to the constructor
// replaces the shared database.
std::shared_ptr<const ContractModel> PriceLineView::contract() const {
    if (!quote) return nullptr;
    return lookup_ ? lookup_(quote->cd) : ContractModel::find(quote->cd, DB::shared());
}

// look_ is not cleared first. A null model, a model without a kind, an analysis line or a show
// method that returns early therefore leaves the previous title and stroke in place.
void PriceLineView::update(std::shared_ptr<DrawLineBody> model) {
    model_ = std::move(model);
    if (model_ && model_->lineType) {
        switch (*model_->lineType) {
            case DrawLineType::warning:
                showWarningLine(*model_);
                break;
            case DrawLineType::conditionOrder:
                showConditionOrderLine(*model_);
                break;
            case DrawLineType::stopLoss:
                showStopLossLine(*model_);
                break;
            case DrawLineType::positionLine:
                showPositionLine(*model_);
                break;
            case DrawLineType::pendingLine:
                showPendingLine(*model_);
                break;
            case DrawLineType::analysisLine:
                break;
        }
    }
    // Set outside the switch, so the handle follows the status even when no show method changed
    // the look, and goes away with a null model.
    handleShown_ = model_ && model_->status == DrawLineStatus::drawing;
    // The qualified name is needed because update(model) hides QWidget::update. It schedules a
    // repaint rather than painting here.
    QWidget::update();
}

// A line being placed is solid unless dashedWhileDrawing asks for dashes; in any other status it
// is dashed. The pattern is stored in both cases, but paintEvent reads it for a dashed line alone.
void PriceLineView::styleLine(const DrawLineBody& m, std::vector<double> pattern,
                              bool dashedWhileDrawing) {
    const bool drawing = m.status == DrawLineStatus::drawing;
    look_.dashed = !drawing || dashedWhileDrawing;
    look_.dashPattern = std::move(pattern);
    look_.lineColor = drawing ? "c.line.dash" : "c.secondary";
}

void PriceLineView::showPendingLine(const DrawLineBody& m) {
    if (!quote) return;
    const auto c = contract();
    std::string side = m.direction == TradeDirection::buy    ? "买"
                       : m.direction == TradeDirection::sell ? "卖"
                                                             : "";
    // At price 95 with no decimals, a buy of 2 lots reads "挂单95, 买2手". The price comes from
    // m.price even while isChange is set, unlike the condition, warning and stop-loss titles. With
    // no direction the side is left out.
    look_.title = "挂单" + priceText(m.price.value_or(0), m.tickSize, c ? c->precisions : 0) +
                  ", " + side + volumeText(m) + "手";
    look_.titleColor = "white";
    look_.titleBackground = "c.flat";
    styleLine(m, kShortDash, false);
    // This has to come after the colours are set: followLinks overwrites them when the figures are
    // not live, and a later assignment would undo the outage look.
    followLinks(m);
}

void PriceLineView::showConditionOrderLine(const DrawLineBody& m) {
    if (!quote) return;
    const auto c = contract();
    // While the line is being moved the title follows changePrice, otherwise the stored price.
    // Whichever is chosen reads as 0 if it is not set.
    const double price = m.isChange ? m.changePrice.value_or(0) : m.price.value_or(0);
    std::string side = m.direction == TradeDirection::buy    ? "买开"
                       : m.direction == TradeDirection::sell ? "卖开"
                                                             : "";
    look_.title =
        priceText(price, m.tickSize, c ? c->precisions : 0) + ", " + side + volumeText(m) + "手";
    look_.titleColor = "white";
    look_.titleBackground = m.direction == TradeDirection::buy    ? "c.bg.buy"
                            : m.direction == TradeDirection::sell ? "c.bg.sell"
                                                                  : "c.flat";
    styleLine(m, kShortDash, false);
    followLinks(m);
}

void PriceLineView::showWarningLine(const DrawLineBody& m) {
    if (!quote) return;
    const auto c = contract();
    const double price = m.isChange ? m.changePrice.value_or(0) : m.price.value_or(0);
    look_.title = "预警价格:" + priceText(price, m.tickSize, c ? c->precisions : 0);
    look_.titleColor = "white";
    look_.titleBackground = "c.flat";
    styleLine(m, kShortDash, false);
    // lineFiguresLive answers true for a warning whatever the links are, so this call just clears
    // titleFrame and the colours above stay.
    followLinks(m);
}

void PriceLineView::showStopLossLine(const DrawLineBody& m) {
    if (!quote) return;
    const auto c = contract();
    const double price = m.isChange ? m.changePrice.value_or(0) : m.price.value_or(0);
    const double lp = quote->lp, cp = m.changePrice.value_or(0);
    const bool sell = m.direction == TradeDirection::sell;
    // For a long position a line at or below the last price stops the loss; for a short one the
    // other way round.
    const bool stopLoss = sell ? lp < cp : !(lp < cp);
    look_.title = priceText(price, m.tickSize, c ? c->precisions : 0) + " " +
                  (stopLoss ? "止损" : "止盈") + volumeText(m) + "手";
    look_.titleColor = "white";
    look_.titleBackground = stopLoss ? "c.bg.sell" : "c.bg.buy";
    // The dash-dot pattern stays on while the line is being placed, so there the status changes
    // the stroke's colour and not its form.
    styleLine(m, kDashDot, true);
    followLinks(m);
}

void PriceLineView::showPositionLine(const DrawLineBody& m) {
    // Until the status is finish the look stays as it was, "--" on a new view.
    if (!quote || m.status != DrawLineStatus::finish) return;
    const auto c = contract();
    const Decimal lp = Decimal::fromDouble(quote->lp);
    const Decimal price = Decimal::fromDouble(m.price.value_or(0));
    const Decimal difference = m.direction == TradeDirection::buy ? lp - price : price - lp;
    // A buy of 2 lots at 100 with the last price at 103 and a multiplier of 10 gives 10 * 3 * 2 =
    // 60.00. A direction other than buy is counted as short, price minus last. An unknown contract
    // has multiplier 0 and so shows a profit of 0.
    const Decimal profit = (Decimal::fromDouble(c ? c->multiple : 0) * difference *
                            Decimal::fromInt(m.volume.value_or(0)))
                               .rounded(2);
    std::string side = m.direction == TradeDirection::buy    ? "多"
                       : m.direction == TradeDirection::sell ? "空"
                                                             : "";
    look_.title =
        side + volumeText(m) + "手, " + formatNumber(profit, 2, 2) + currencySuffix(c.get());
    look_.titleColor = "white";
    // The sign is taken from the rounded profit, so the colour agrees with the figure written: a
    // profit of 0.004 is written as zero and gets the flat fill.
    look_.titleBackground = profit > Decimal()   ? "c.bg.buy"
                            : profit < Decimal() ? "c.bg.sell"
                                                 : "c.flat";
    look_.dashed = true;
    look_.dashPattern = kDashDot;
    look_.lineColor = "c.secondary";
    followLinks(m);
}

void PriceLineView::followLinks(const DrawLineBody& m) {
    if (lineFiguresLive(m, links)) {
        // The live branch clears the frame and nothing else; the title's colours are those the
        // show method has just set.
        look_.titleFrame.reset();
        return;
    }
    // Kept figures: written and framed in the outage colour on the chart's own background, never
    // filled as a live figure (a grey fill would read as a live profit of zero).
    look_.titleColor = std::string(kOutageColor);
    look_.titleBackground = "c.bg.main";
    look_.titleFrame = std::string(kOutageColor);
}

namespace {
std::uint64_t gTitleMeasurements = 0;
}  // namespace

std::uint64_t PriceLineView::titleMeasurements() {
    return gTitleMeasurements;
}

double PriceLineView::titleWidth() const {
    static const ui::Font font = ui::Font::system(12);
    // The text and font are the key of the one-entry cache, so a changed title is measured again
    // on the next call. measuredTitle_ is mutable so that this const method can fill it.
    if (!measuredTitle_ || measuredTitle_->text != look_.title || measuredTitle_->font != font) {
        ++gTitleMeasurements;
        const double width =
            QFontMetricsF(ui::qtFont(font)).horizontalAdvance(QString::fromStdString(look_.title));
        // The 6 extra points are the 3 on each side that paintEvent insets the text by; change
        // both together or the text no longer fits its box.
        measuredTitle_ = MeasuredTitle{look_.title, font, width + 6};
    }
    return measuredTitle_->width;
}

void PriceLineView::setTitleLeft(double left) {
    if (left == titleLeft_) return;
    titleLeft_ = left;
    QWidget::update();
}

void PriceLineView::setTitleAbove(bool above) {
    if (above == titleAbove_) return;
    // Read before the flag changes, since frameTop depends on it. With the view at y 100 and the
    // title below, top is 100; the flag then makes moveFrame put the view at 80, and frameTop
    // still answers 80 + 20 = 100.
    const int top = frameTop();
    titleAbove_ = above;
    moveFrame(top);
    QWidget::update();
}

void PriceLineView::moveFrame(int top) {
    move(x(), titleAbove_ ? top - kTitleHeight : top);
}

QRectF PriceLineView::titleRect() const {
    // Under the line its top is the line's top edge; above it its bottom is that edge.
    const double lineTop = (titleAbove_ ? kTitleHeight : 0) + frameHeight_ / 2.0 - 0.5;
    return QRectF(titleLeft_, titleAbove_ ? lineTop - kTitleHeight : lineTop, titleWidth(),
                  kTitleHeight);
}

// The boxes stay in the parent's coordinates and are converted at each paint, so moving the view
// does not call for setting them again.
void PriceLineView::setStrokeGaps(std::vector<QRectF> inParent) {
    if (inParent == strokeGaps_) return;
    strokeGaps_ = std::move(inParent);
    QWidget::update();
}

void PriceLineView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = frameHeight_;
    if (!strokeGaps_.empty()) {
        // The stroke only: the title and the handle are drawn whole.
        QPainterPath open;
        open.addRect(QRectF(rect()));
        QPainterPath gaps;
        // From the parent's coordinates to the view's: with the view at y 80, a box at y 95 lies
        // at 15. The clip must be set before the translate below, or the gaps would be shifted by
        // the title's height.
        for (const QRectF& gap : strokeGaps_) gaps.addRect(gap.translated(-pos()));
        painter.setClipPath(open.subtracted(gaps));
    }
    // The frame lies under the title's room when the title stands above the line.
    painter.translate(0, titleAbove_ ? kTitleHeight : 0);
    const double lineTop = h / 2 - 0.5;
    const QColor lineColor = named(look_.lineColor);
    if (look_.dashed) {
        QPen pen(lineColor, 1);
        QList<qreal> dashes(look_.dashPattern.begin(), look_.dashPattern.end());
        pen.setDashPattern(dashes);
        // Qt's default square cap lengthens each dash by half the pen's width at both ends, which
        // would turn 2 on, 2 off into 3 on, 1 off.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, h / 2), QPointF(w, h / 2));
    } else {
        painter.fillRect(QRectF(0, lineTop, w, 1), lineColor);
    }
    painter.setClipping(false);

    const QFont font = ui::qtFont(ui::Font::system(12));
    painter.setFont(font);
    const QString title = QString::fromStdString(look_.title);
    // titleRect answers in the view's coordinates, while the painter is already moved down by the
    // title's room when the title is above, so that shift is taken back here.
    const QRectF box = titleRect().translated(0, titleAbove_ ? -kTitleHeight : 0);
    if (look_.titleBackground) {
        QColor background = named(*look_.titleBackground);
        // Over the light theme's chart a translucent fill is too pale for white (2:1); a title of
        // kept figures hides whatever lies behind it, or a candle would show through its text.
        const bool translucent =
            ui::currentAppearance() == ui::Appearance::dark && !look_.titleFrame;
        // The dark theme's tint is the fill over the chart's own background, laid on that
        // background first: no price line or candle behind the title shows through its text.
        if (translucent) painter.fillRect(box, named("c.bg.main"));
        background.setAlphaF(translucent ? 0.6F : 1.0F);
        painter.fillRect(box, background);
    }
    if (look_.titleFrame) {
        painter.setPen(QPen(named(*look_.titleFrame), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-point inset keeps the whole 1-point outline inside the box, where it cannot
        // spill past the title's edge.
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.setPen(named(look_.titleColor));
    painter.drawText(box.adjusted(3, 0, -3, 0), Qt::AlignCenter, title);

    if (handleShown_) {
        // Centred on the middle of the frame, so the line runs through the handle, and painted
        // last so that it lies over the stroke and the title.
        const QRectF handle(w / 2 - 7.5, h / 2 - 7.5, 15, 15);
        painter.setPen(QPen(named("c.main"), 1));
        painter.setBrush(named("c.line.dash"));
        painter.drawEllipse(handle.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

}  // namespace fc
