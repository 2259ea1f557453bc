/*
 * Makes the inline menus of the trade lists, one for a position and one for an order, and passes
 * each tap on through onTap. setupUI creates and colours the buttons; resizeEvent then places them
 * by hand from the right edge, and places nothing while there are no buttons. The position menu
 * takes its button width from setScreenWidth, not from its own width, so that has to be called
 * too.
 */
#include "trade/trade_row_menus.h"

#include <QtGui/qpainter.h>
#include <QtGui/qpainterpath.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "shell/router.h"
#include "trade/trade_list_columns.h"
#include "ui/font.h"
#include "ui/text_metrics.h"

namespace fc {

namespace {

constexpr double kMenuButtonGap = 10;
constexpr double kPendingMenuMargin = 15;
constexpr double kMenuButtonRadius = 4;
constexpr double kMenuFontSize = 15;

// Centres `button` vertically in `row`, its right edge at `right`.
void placeMenuButton(QWidget* button, const QWidget* row, double right, double width) {
    const int h = int(menuButtonHeight);
    button->setGeometry(int(std::lround(right - width)), (row->height() - h) / 2,
                        int(std::lround(width)), h);
}

}  // namespace

// Four buttons share the width left by two margins and three gaps. If the margin were 15, a screen
// of 375 would give (375 - 30 - 30) * 0.25 = 78.75 each, unless the maximum is smaller.
double positionMenuButtonWidth(double screenWidth) {
    return std::min((screenWidth - 2 * menuButtonMargin - 3 * kMenuButtonGap) * 0.25,
                    menuButtonMaxWidth);
}

// Throws when the service is missing, so it must be registered before the first call; callers get
// no null to check.
TradeRowActions& tradeRowActions(Router& router) {
    // The router keeps the service alive while the app lives.
    if (auto actions = router.service<TradeRowActions>()) return *actions;
    throw std::logic_error("No trade row actions are registered");
}

// The button.

MenuButton::MenuButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setFont(ui::qtFont(ui::Font::system(kMenuFontSize)));
    setCursor(Qt::PointingHandCursor);
}

void MenuButton::setColors(ui::DynamicColor background, ui::DynamicColor title) {
    // The background stays a dynamic colour that paintEvent resolves at each paint; the title
    // colour is read back from the palette there.
    background_ = std::move(background);
    ui::setTextColor(this, title);
    update();
}

void MenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (background_) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kMenuButtonRadius, kMenuButtonRadius);
        painter.fillPath(path, background_->resolved());
    }
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

// The position menu.

PositionMenuCell::PositionMenuCell(QWidget* parent) : BaseTableViewCell(parent) {}

void PositionMenuCell::setScreenWidth(double width) {
    buttonWidth_ = positionMenuButtonWidth(width);
    placeButtons();
}

void PositionMenuCell::setupUI() {
    ui::setBackground(this, ui::DynamicColor::named("c.cell.menu"));
    // The titles must stand in the order of Button's values: index i picks the title, the slot in
    // buttons_ and the value given to onTap.
    const char* titles[] = {"反手", "止损止盈", "账户清仓", "市价平仓", "对价平仓"};
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto* b = new MenuButton(QString::fromUtf8(titles[i]), this);
        b->setColors(ui::DynamicColor::named("c.cell.menu.btn"),
                     ui::DynamicColor::named("c.cell.menu.title"));
        QObject::connect(b, &QAbstractButton::clicked, b, [this, i] {
            // onTap is looked up at the time of the tap, so it may be set after setupUI; unset,
            // the tap does nothing.
            if (onTap) onTap(Button(i));
        });
        buttons_[i] = b;
    }
    button(Button::clearAccount)
        ->setColors(ui::DynamicColor::named("c.bg.buy"), ui::DynamicColor::named("c.main"));
    showForTotals(false);
}

void PositionMenuCell::showForTotals(bool totals) {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        // With `totals` true just clearAccount shows; with false it hides and the others show.
        buttons_[i]->setVisible((Button(i) == Button::clearAccount) == totals);
    }
}

void PositionMenuCell::resizeEvent(QResizeEvent* event) {
    BaseTableViewCell::resizeEvent(event);
    placeButtons();
}

void PositionMenuCell::placeButtons() {
    if (!buttons_[0]) return;
    // From the right: 反手 (or 账户清仓 in its place), 止损止盈, 市价平仓, 对价平仓.
    const double step = buttonWidth_ + kMenuButtonGap;
    // With buttons 80 wide the step is 90, so the right edges lie at right, right - 90, right -
    // 180 and right - 270. reverse and clearAccount can share the first place because
    // showForTotals shows one or the other.
    const double right = width() - menuButtonMargin;
    placeMenuButton(button(Button::reverse), this, right, buttonWidth_);
    placeMenuButton(button(Button::clearAccount), this, right, buttonWidth_);
    placeMenuButton(button(Button::stopLoss), this, right - step, buttonWidth_);
    placeMenuButton(button(Button::marketClose), this, right - 2 * step, buttonWidth_);
    placeMenuButton(button(Button::counterPriceClose), this, right - 3 * step, buttonWidth_);
}

// The order menu.

PendingMenuCell::PendingMenuCell(QWidget* parent) : BaseTableViewCell(parent) {}

void PendingMenuCell::setupUI() {
    ui::setBackground(this, ui::DynamicColor::named("c.cell.order"));
    const char* titles[] = {"撤单", "改价"};
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto* b = new MenuButton(QString::fromUtf8(titles[i]), this);
        // An alpha of 26 out of 255 is about 10 percent white, so the row's colour shows through.
        b->setColors(ui::DynamicColor(QColor(255, 255, 255, 26)),
                     ui::DynamicColor(QColor(Qt::darkGray)));
        QObject::connect(b, &QAbstractButton::clicked, b, [this, i] {
            if (onTap) onTap(Button(i));
        });
        buttons_[i] = b;
    }
    button(Button::cancel)
        ->setColors(ui::DynamicColor::named("c.bg.buy"), ui::DynamicColor(QColor(Qt::white)));
    button(Button::modifyPrice)->hide();
}

void PendingMenuCell::resizeEvent(QResizeEvent* event) {
    BaseTableViewCell::resizeEvent(event);
    if (!buttons_[0]) return;
    // These buttons have the maximum width whatever the row's: cancel ends 15 from the right edge,
    // modifyPrice one button width and a gap of 10 further left.
    const double right = width() - kPendingMenuMargin;
    placeMenuButton(button(Button::cancel), this, right, menuButtonMaxWidth);
    placeMenuButton(button(Button::modifyPrice), this, right - menuButtonMaxWidth - kMenuButtonGap,
                    menuButtonMaxWidth);
}

}  // namespace fc
