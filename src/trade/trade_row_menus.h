#pragma once

// The inline menu rows of the trade lists: a row of small buttons under a tapped position
// (反手, 止损止盈, 市价平仓, 对价平仓, and 账户清仓, meant for the totals row and never offered)
// or under a tapped pending order or order (撤单, and 改价, built hidden). The rows only report
// which button was tapped; the list screen hands the action to `TradeRowActions`.

#include <QtWidgets/qabstractbutton.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "shell/base_table_view.h"
#include "ui/dynamic_color.h"

namespace ui {
class Screen;
}

namespace fc {

class Router;
class TradeListHost;
struct RspOrder;
struct RspPosition;

// The height of every menu button, and the widest a position-menu button gets (the width of
// both pending-menu buttons).
inline constexpr double menuButtonHeight = 35;
inline constexpr double menuButtonMaxWidth = 78;
// The distance of the rightmost position-menu button from the row's right edge.
inline constexpr double menuButtonMargin = 12;

// The width of a position-menu button on a screen `screenWidth` wide: four buttons and three gaps
// of 10 points between the margins, at most `menuButtonMaxWidth`.
double positionMenuButtonWidth(double screenWidth);

// What the buttons of the menu rows do, given the record of the row above the menu. The app's
// trading actions provide it through the router.
class TradeRowActions {
public:
    virtual ~TradeRowActions() = default;
    virtual void reverse(ui::Screen& from, const std::shared_ptr<TradeListHost>& host,
                         const std::shared_ptr<RspPosition>& position) = 0;
    virtual void openStopLoss(ui::Screen& from, const std::shared_ptr<RspPosition>& position) = 0;
    virtual void closeAtMarket(ui::Screen& from, const std::shared_ptr<TradeListHost>& host,
                               const std::shared_ptr<RspPosition>& position) = 0;
    virtual void closeAtCounterPrice(ui::Screen& from, const std::shared_ptr<TradeListHost>& host,
                                     const std::shared_ptr<RspPosition>& position) = 0;
    virtual void cancel(ui::Screen& from, const std::shared_ptr<RspOrder>& order) = 0;
};

// The row actions the app provides through `router`. A menu whose buttons would do nothing is a
// fault of the app's wiring, never shown as done: without them this throws std::logic_error.
TradeRowActions& tradeRowActions(Router& router);

// A small rounded button of the menu rows, painted in theme colours.
class MenuButton : public QAbstractButton {
public:
    MenuButton(const QString& title, QWidget* parent);
    void setColors(ui::DynamicColor background, ui::DynamicColor title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ui::DynamicColor> background_;
};

// The menu row under a position.
class PositionMenuCell : public BaseTableViewCell {
public:
    enum class Button { reverse, stopLoss, clearAccount, marketClose, counterPriceClose };

    explicit PositionMenuCell(QWidget* parent = nullptr);

    // Runs with the tapped button.
    std::function<void(Button)> onTap;
    // The buttons of a position's menu (all but 账户清仓), or only 账户清仓.
    void showForTotals(bool totals);

    MenuButton* button(Button b) const { return buttons_[std::size_t(b)]; }
    double buttonWidth() const { return buttonWidth_; }
    // The buttons take their width from the screen's.
    void setScreenWidth(double width);

protected:
    void setupUI() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButtons();

    std::array<MenuButton*, 5> buttons_{};
    double buttonWidth_ = menuButtonMaxWidth;
};

// The menu row under a pending order or an order.
class PendingMenuCell : public BaseTableViewCell {
public:
    enum class Button { cancel, modifyPrice };

    explicit PendingMenuCell(QWidget* parent = nullptr);

    std::function<void(Button)> onTap;
    MenuButton* button(Button b) const { return buttons_[std::size_t(b)]; }

protected:
    void setupUI() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<MenuButton*, 2> buttons_{};
};

}  // namespace fc
