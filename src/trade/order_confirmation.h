#pragma once

// What every order button of the trading screens shares: whether the user wants orders confirmed,
// and the confirmation dialog whose price follows the quotes while it is open. A quick second
// tap is no second order: the guard is where every order passes (trade/order_request.h). Main
// loop only.

#include <QtCore/qstring.h>

#include <functional>

class QWidget;

namespace fc {

class DB;

// Orders, closes, reverses and cancels are confirmed first unless the setting "orderConfirm"
// holds a switch state other than 1 (no setting: confirmed).
bool ordersAreConfirmed(DB& db);

// The order in one line, parts joined by ", ": the contract's name, the price, the side and the
// lots ("螺纹2405, 3851.0, 买, 2手"); the dialog rewrites the second part as the price moves.
struct OrderConfirmation {
    QString title;  // "确认下单?" or "确认平仓?"
    QString message;
    QString confirmTitle;  // "下单" or "平仓"
};

// Shows the dialog over `screen`'s window with "取消" and the confirm title; the confirm title
// runs `onConfirm` once. Returns its live updater: called after a quote, it puts `currentPrice()`
// in place of the price part of the message while the dialog is open (a message of fewer than
// four parts, or an empty price, stays as it is); once the dialog has gone it does nothing.
std::function<void()> presentOrderConfirmation(QWidget* screen, const OrderConfirmation& order,
                                               std::function<QString()> currentPrice,
                                               std::function<void()> onConfirm);

// The message with its second ", "-separated part replaced by `price`; unchanged when it has
// fewer than four parts or `price` is empty.
QString withConfirmedPrice(const QString& message, const QString& price);

}  // namespace fc
