#include "model/stop_loss.h"

#include "model/decimal_text.h"

namespace fc {

bool RspStopLoss::hasBothTriggers() const {
    return isSetPrice(triggerLossPrice) && isSetPrice(triggerProfitPrice);
}

RspStopLoss RspStopLoss::menuPlaceholder(const RspStopLoss& tapped) {
    RspStopLoss row;
    row.isPlaceholderForMenu = true;
    row.triggerLossPrice = tapped.triggerLossPrice;
    row.triggerProfitPrice = tapped.triggerProfitPrice;
    return row;
}

}  // namespace fc
