/*
 * Checks the trigger prices of a stop-loss order and builds its menu row.
 */
#include "model/stop_loss.h"

#include "model/decimal_text.h"

namespace fc {

bool RspStopLoss::hasBothTriggers() const {
    return isSetPrice(triggerLossPrice) && isSetPrice(triggerProfitPrice);
}

// Copying both prices makes hasBothTriggers answer alike for the menu's record and `tapped`; its
// orderId stays empty.
ListRow<RspStopLoss> RspStopLoss::menuPlaceholder(const RspStopLoss& tapped) {
    RspStopLoss row;
    row.triggerLossPrice = tapped.triggerLossPrice;
    row.triggerProfitPrice = tapped.triggerProfitPrice;
    return ListRow<RspStopLoss>::menu(std::move(row));
}

}  // namespace fc
