/*
 * Shows the header of a quote: three rows of figures in the left half, the latest price and its
 * change in the right. updateQuote stores the quote, reads from the preferences which figures the
 * rows show, and fills rows and labels. Colours are first chosen against the quote's reference
 * price pslp and then passed through a look function, which lets figure replace them when the
 * quote is no longer live. A lost market connection runs the stored quote through the same path
 * again, while reloadItems puts dashes in place until the next updateQuote.
 */
#include "charts/stock_info_view.h"

#include <QtGui/qpainter.h>

#include <algorithm>

#include "charts/chart_label.h"
#include "chartstyle/chart_colors.h"
#include "chartstyle/chart_number_text.h"
#include "net/live_figure.h"
#include "net/socket.h"
#include "store/pref.h"
#include "ui/dynamic_color.h"
#include "ui/while_alive.h"

namespace fc {

namespace {

constexpr const char* kRise = "c.rise";
constexpr const char* kFall = "c.fall";
constexpr const char* kFlat = "c.flat";

int precisionOf(const RspQuote& quote) {
    // Clamped in 64 bits before the narrowing, so an out-of-range precision becomes 0 or 15 rather
    // than a wrapped int.
    return static_cast<int>(std::clamp<std::int64_t>(quote.py, 0, 15));
}

// 105 against 100 gives the rise colour and 95 the fall colour. Equal values are flat, and so is a
// NaN, for which both comparisons are false.
const char* colorAgainst(double value, double reference) {
    const double d = value - reference;
    return d > 0 ? kRise : d < 0 ? kFall : kFlat;
}

void drawHairline(QPainter& painter, QLineF line) {
    QPen pen(ui::toQColor(ChartColors::grid()));
    pen.setWidthF(0.5);
    painter.setPen(pen);
    painter.drawLine(line);
}

}  // namespace

StockItemView::StockItemView(QWidget* parent)
    : QWidget(parent),
      typeLabel_(new ChartLabel("c.secondary", ui::Font::system(15), Qt::AlignLeft, this)),
      priceLabel_(new ChartLabel(kFlat, ui::Font::system(15), Qt::AlignLeft, this)),
      numLabel_(new ChartLabel(kFlat, ui::Font::system(15), Qt::AlignRight, this)) {
    ui::setBackground(this, ui::DynamicColor::named("c.bg.main"));
    // The labels are children of this view, so Qt deletes them with it. They show dashes until the
    // first update.
    for (auto* label : {typeLabel_, priceLabel_, numLabel_}) label->setText("--");
}

void StockItemView::update(const std::string& title, std::string_view color,
                           const std::string& price, const std::string& number, const Look& look) {
    typeLabel_->setTextUtf8(title);
    // The main figure takes its colour from the caller, while the second starts from flat; both go
    // through look, so both can take the colour of a figure that is no longer live.
    priceLabel_->setColorName(look(color));
    numLabel_->setColorName(look(kFlat));
    priceLabel_->setTextUtf8(price);
    numLabel_->setTextUtf8(number);
    // Comes after the texts are set because the title's width decides where the two figures start.
    layoutLabels();
}

void StockItemView::reset(const std::string& title) {
    // The look here hands each colour back unchanged: dashes are no figure that could be out of
    // date.
    update(title, kFlat, "--", "--", [](std::string_view liveColor) { return liveColor; });
}

void StockItemView::resizeEvent(QResizeEvent*) {
    layoutLabels();
}

void StockItemView::layoutLabels() {
    // The title from the left, the main figure 5 points right of it over half the width, the
    // second figure against the right edge.
    const int h = height(), w = width();
    // In a row 200 wide with a title of 30, the title starts at 5, the main figure at 40 with a
    // width of 100, and the second at 140 with 55 left before the right margin. In a row too
    // narrow for that, the second figure's width becomes 0 instead of negative.
    const int titleWidth = std::max(typeLabel_->sizeHint().width(), 0);
    typeLabel_->setGeometry(5, 0, titleWidth, h);
    priceLabel_->setGeometry(5 + titleWidth + 5, 0, w / 2, h);
    const int numLeft = 5 + titleWidth + 5 + w / 2;
    numLabel_->setGeometry(numLeft, 0, std::max(0, w - 5 - numLeft), h);
}

void StockItemView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The pen is 0.5 wide, so a centre 0.25 above the bottom edge keeps the whole line inside the
    // row.
    drawHairline(painter, QLineF(0, height() - 0.25, width(), height() - 0.25));
}

StockInfoView::StockInfoView(Preferences prefs, std::optional<RspQuote> quote, QWidget* parent)
    : QWidget(parent),
      prefs_(prefs),
      latestPriceLabel_(new ChartLabel(kFlat, ui::Font::system(30), Qt::AlignLeft, this)),
      chgLabel_(new ChartLabel(kFlat, ui::Font::system(15), Qt::AlignLeft, this)),
      leftView1_(new StockItemView(this)),
      leftView2_(new StockItemView(this)),
      leftView3_(new StockItemView(this)),
      quote_(std::move(quote)) {
    ui::setBackground(this, ui::DynamicColor::named("c.bg.main"));
    // The rows and labels must exist by now, since buildLayout writes the given quote into them.
    buildLayout();
    // A lost market connection shows the figures in the flat colour at once; the next quote
    // brings the colours back.
    marketState_ =
        ui::connectWhileAlive(this, Socket::stateChanges(), [this](const SocketStateNoti& state) {
            // Other sockets and other states change nothing here, and without a stored quote there
            // are no figures to recolour.
            if (state.socket == SocketType::market && state.state == SocketState::disconnected &&
                quote_)
                updateQuote(*quote_);
        });
}

void StockInfoView::buildLayout() {
    latestPriceLabel_->setText("--");
    chgLabel_->setText("--");
    if (quote_) updateQuote(*quote_);
}

void StockInfoView::resizeEvent(QResizeEvent*) {
    const double w = width(), h = height();
    // Each half reaches 0.25 points past the header's edge, so the border is not doubled.
    const int half = static_cast<int>(w / 2);
    // A header 80 high gives rows of 26 at 0, 26 and 52; the 2 points lost in rounding down stay
    // free below the last row.
    const int rowHeight = static_cast<int>(h / 3);
    int y = 0;
    for (auto* row : {leftView1_, leftView2_, leftView3_}) {
        row->setGeometry(0, y, half, rowHeight);
        y += rowHeight;
    }
    const int right = half;
    // The CJK font's line is much taller than its digits: the labels are as high as the digits
    // need, so both fit an 80-point header.
    const int priceHeight = 38;
    latestPriceLabel_->setGeometry(right + 5, 5, std::max(0, half - 10), priceHeight);
    // The change starts where the price ends: 5 + 38 = 43, and with its height of 22 it ends at
    // 65. Both widths stop at 0 in a very narrow header.
    chgLabel_->setGeometry(right + 5, 5 + priceHeight, std::max(0, half - 10), 22);
}

void StockInfoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double w = width(), h = height();
    // The half-point line covers w / 2 to w / 2 + 0.5, at the start of the right half.
    drawHairline(painter, QLineF(w / 2 + 0.25, 0, w / 2 + 0.25, h));
    QPen pen(ui::toQColor(ChartColors::grid()));
    pen.setWidthF(0.5);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen's width, so the border lies fully inside the view and is not cut at
    // its edges.
    painter.drawRect(QRectF(0.25, 0.25, w - 0.5, h - 0.5));
}

void StockInfoView::updateQuote(const RspQuote& quote) {
    // buildLayout and the disconnect handler pass *quote_ itself, so quote may refer to the stored
    // value. Clearing quote_ before this copy would destroy the argument that the rest of the
    // method reads.
    quote_ = quote;
    // Read again for each quote, so a changed preference takes effect with the next one even
    // without reloadItems.
    klineQuoteContentType = prefs_.klineQuoteContentType();
    const int p = precisionOf(quote);
    // A quote kept from before the market connection was lost is no live price.
    const StockItemView::Look look = [this, code = quote.cd](std::string_view liveColor) {
        return figure ? figure->color(liveColor, code) : liveColor;
    };
    const std::string_view color = look(colorAgainst(quote.lp, quote.pslp));
    // A last price of exactly 0 is shown as dashes, and its change with it, rather than as a price
    // of zero.
    if (quote.lp == 0) {
        latestPriceLabel_->setText("--");
        chgLabel_->setText("--/--");
    } else {
        latestPriceLabel_->setTextUtf8(decimalText(p, quote.lp));
        // The change uses the quote's own precision, the percentage a fixed 2 decimals.
        chgLabel_->setTextUtf8(decimalText(p, quote.cvl) + "/" + decimalText(2, quote.crt) + "%");
    }
    latestPriceLabel_->setColorName(color);
    chgLabel_->setColorName(color);
    auto price = [&](double v) { return decimalText(p, v); };
    auto priceColor = [&](double v) { return colorAgainst(v, quote.pslp); };
    auto whole = [](std::int64_t v) { return std::to_string(v); };
    switch (klineQuoteContentType) {
        case KlineQuoteContentType::askBidPosiiton:
            // Prices are coloured against pslp, like the latest price, so a row can show rise
            // while the latest price shows fall. The quantities stay flat.
            leftView1_->update("卖", priceColor(quote.ap1), price(quote.ap1), whole(quote.as1),
                               look);
            leftView2_->update("买", priceColor(quote.bp1), price(quote.bp1), whole(quote.bs1),
                               look);
            leftView3_->update("仓", kFlat, whole(quote.tr), whole(quote.ts), look);
            break;
        case KlineQuoteContentType::highLowVolume:
            // The empty second figure replaces the dashes that construction or reset left in that
            // label.
            leftView1_->update("最高", priceColor(quote.hp), price(quote.hp), "", look);
            leftView2_->update("最低", priceColor(quote.lop), price(quote.lop), "", look);
            leftView3_->update("成交量", kFlat, whole(quote.ts), "", look);
            break;
        case KlineQuoteContentType::highLowPosition:
            leftView1_->update("最高", priceColor(quote.hp), price(quote.hp), "", look);
            leftView2_->update("最低", priceColor(quote.lop), price(quote.lop), "", look);
            leftView3_->update("仓", kFlat, whole(quote.tr), whole(quote.ts), look);
            break;
        // The rows keep their last texts; the latest price and its change have already been set
        // above.
        case KlineQuoteContentType::hidden:
            break;
    }
}

// Takes up a changed choice of rows: each gets its new title with dashes, in the flat colour.
// quote_ is kept, so a market disconnect before the next quote writes the stored figures back.
void StockInfoView::reloadItems() {
    klineQuoteContentType = prefs_.klineQuoteContentType();
    latestPriceLabel_->setText("--");
    chgLabel_->setText("--");
    latestPriceLabel_->setColorName(kFlat);
    chgLabel_->setColorName(kFlat);
    switch (klineQuoteContentType) {
        case KlineQuoteContentType::askBidPosiiton:
            leftView1_->reset("卖");
            leftView2_->reset("买");
            leftView3_->reset("仓");
            break;
        case KlineQuoteContentType::highLowVolume:
            leftView1_->reset("最高");
            leftView2_->reset("最低");
            leftView3_->reset("成交量");
            break;
        case KlineQuoteContentType::highLowPosition:
            leftView1_->reset("最高");
            leftView2_->reset("最低");
            leftView3_->reset("仓");
            break;
        // No row is touched, so the old titles and figures stay in them, while the two labels on
        // the right have been reset to dashes.
        case KlineQuoteContentType::hidden:
            break;
    }
}

}  // namespace fc
