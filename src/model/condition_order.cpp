/*
 * Answers whether a condition order has follow-up triggers, and copies its editable values into a
 * request payload.
 */
#include "model/condition_order.h"

#include "model/decimal_text.h"

namespace fc {

bool RspConditionOrder::hasDealTriggers() const {
    // One usable price is enough: a stop-loss without a take-profit counts, and so does the
    // reverse.
    return isSetPrice(dealLossTriggerPrice) || isSetPrice(dealProfitTriggerPrice);
}

// `orderId` must be set before `body()` runs, because outside the dialog form its presence is what
// removes `contractId`.
ConditionOrderPayload RspConditionOrder::payload() const {
    ConditionOrderPayload p;
    p.contractId = contractId;
    p.direction = direction;
    p.orderPrice = orderPrice;
    p.orderType = orderType;
    p.timeConditionType = timeConditionType;
    p.triggerCondition = triggerCondition;
    p.triggerConditionType = triggerConditionType;
    p.triggerPrice = triggerPrice;
    p.volume = volume;
    p.dealControlCondition = dealControlCondition;
    p.dealLossPoint = dealLossPoint;
    p.dealProfitPoint = dealProfitPoint;
    p.dealLossTriggerPrice = dealLossTriggerPrice;
    p.dealProfitTriggerPrice = dealProfitTriggerPrice;
    p.dealOrderType = dealOrderType;
    p.dealOrderVolume = dealOrderVolume;
    p.dealTimeConditionType = dealTimeConditionType;
    p.dealTriggerConditionType = dealTriggerConditionType;
    return p;
}

}  // namespace fc
