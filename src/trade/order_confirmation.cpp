/*
 * Decides whether an order needs confirming and keeps the price in an open dialog current. The
 * updater handed back edits the label's own text, so each call starts from what the one before it
 * wrote.
 */
#include "trade/order_confirmation.h"

#include <QtCore/qpointer.h>
#include <QtCore/qstringlist.h>
#include <QtWidgets/qlabel.h>

#include "store/system_setting.h"
#include "ui/alert_controller.h"

namespace fc {

bool ordersAreConfirmed(DB& db) {
    const auto state = SystemSetting::switchStateOf(SettingTitle::orderConfirm, db);
    return !state || *state == 1;
}

QString withConfirmedPrice(const QString& message, const QString& price) {
    const QString separator = QStringLiteral(", ");
    QStringList parts = message.split(separator);
    // The size check is also what makes index 1 valid below.
    if (parts.size() < 4 || price.isEmpty()) return message;
    parts[1] = price;
    return parts.join(separator);
}

std::function<void()> presentOrderConfirmation(QWidget* screen, const OrderConfirmation& order,
                                               std::function<QString()> currentPrice,
                                               std::function<void()> onConfirm) {
    // A QPointer turns null when the dialog is deleted, so the updater may safely outlive it.
    QPointer<ui::AlertController> alert = ui::AlertController::present(
        ui::AlertController::confirm(order.title, order.message, order.confirmTitle, true,
                                     std::move(onConfirm)),
        screen);
    return [alert, currentPrice = std::move(currentPrice)] {
        // The price is asked for only once a visible dialog is known to need it.
        if (!alert || !alert->isVisible() || !currentPrice) return;
        QLabel* label = alert->messageLabel();
        if (!label) return;
        const QString updated = withConfirmedPrice(label->text(), currentPrice());
        if (updated != label->text()) label->setText(updated);
    };
}

}  // namespace fc
