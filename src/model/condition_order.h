#pragma once

#include <cstdint>
#include <string>

#include "base/json_codec.h"
#include "model/condition_order_payload.h"
#include "model/trade_enums.h"

namespace fc {

// One condition order of the logged-in account (trade code 3003, and inside REST answers): an
// order the server places when the trigger price is reached, optionally followed by a stop-loss
// and take-profit once filled (the `deal...` fields). Every field is lenient; unlike the other
// trade records its enumerations always hold a value, their empty value when unreadable.
// Shared between the provider and the screens through std::shared_ptr.
struct RspConditionOrder {
    std::string exchangeId;
    std::string exchangeName;
    std::string exchangeCode;
    std::string contractId;
    std::string contractCode;
    std::string contractName;
    std::string contractShortCode;
    std::string agentId;
    std::string ip;
    DealControlCondition dealControlCondition = DealControlCondition::control2;
    std::string dealControlConditionName;
    std::int64_t dealLossPoint = 0;
    std::string dealLossTriggerPrice;
    std::string dealProfitTriggerPrice;
    std::string dealOrderType;  // PriceType letter, kept as text
    std::string dealOrderTypeName;
    std::int64_t dealOrderVolume = 0;
    std::int64_t dealProfitPoint = 0;
    TradeTimeCondition dealTimeConditionType = TradeTimeCondition::tradingDay;
    std::string dealTimeConditionTypeName;
    TriggerConditionPriceType dealTriggerConditionType = TriggerConditionPriceType::lastPrice;
    std::string dealTriggerConditionTypeName;
    std::string dealTriggerTime;
    Direction direction = Direction::buy;
    std::string directionName;
    OpenOffset openOffset = OpenOffset::open;
    std::string openOffsetName;
    PriceType priceType = PriceType::limitPrice;
    std::string orderCode;
    std::string orderFrom;
    std::string orderId;  // the key of a change
    std::string orderPrice;
    std::int64_t volume = 0;
    PriceType orderType = PriceType::limitPrice;
    std::string orderTypeName;
    std::string remark;
    std::int64_t state = 0;
    std::string stateName;
    TradeTimeCondition timeConditionType = TradeTimeCondition::tradingDay;
    std::string timeConditionTypeName;
    TriggerCondition triggerCondition = TriggerCondition::greaterThanOrEqual;
    std::string triggerConditionName;
    TriggerConditionPriceType triggerConditionType = TriggerConditionPriceType::lastPrice;
    std::string triggerConditionTypeName;
    std::string triggerPrice;
    std::string triggerTime;
    std::string updateTime;
    std::string userId;
    std::string createTime;

    // The order carries a stop-loss or a take-profit for after the fill (a trigger price that is
    // a number, neither NaN nor 0).
    bool hasDealTriggers() const;

    // The body for changing this order, without `orderId`: the caller sets it.
    ConditionOrderPayload payload() const;

    bool operator==(const RspConditionOrder&) const = default;

    static constexpr auto jsonFields() {
        using namespace json;
        using C = RspConditionOrder;
        return fields(
            flex("exchangeId", &C::exchangeId), flex("exchangeName", &C::exchangeName),
            flex("exchangeCode", &C::exchangeCode), flex("contractId", &C::contractId),
            flex("contractCode", &C::contractCode), flex("contractName", &C::contractName),
            flex("contractShortCode", &C::contractShortCode), flex("agentId", &C::agentId),
            flex("ip", &C::ip), flex("dealControlCondition", &C::dealControlCondition),
            flex("dealControlConditionName", &C::dealControlConditionName),
            flex("dealLossPoint", &C::dealLossPoint),
            flex("dealLossTriggerPrice", &C::dealLossTriggerPrice),
            flex("dealProfitTriggerPrice", &C::dealProfitTriggerPrice),
            flex("dealOrderType", &C::dealOrderType),
            flex("dealOrderTypeName", &C::dealOrderTypeName),
            flex("dealOrderVolume", &C::dealOrderVolume),
            flex("dealProfitPoint", &C::dealProfitPoint),
            flex("dealTimeConditionType", &C::dealTimeConditionType),
            flex("dealTimeConditionTypeName", &C::dealTimeConditionTypeName),
            flex("dealTriggerConditionType", &C::dealTriggerConditionType),
            flex("dealTriggerConditionTypeName", &C::dealTriggerConditionTypeName),
            flex("dealTriggerTime", &C::dealTriggerTime), flex("direction", &C::direction),
            flex("directionName", &C::directionName), flex("openOffset", &C::openOffset),
            flex("openOffsetName", &C::openOffsetName), flex("priceType", &C::priceType),
            flex("orderCode", &C::orderCode), flex("orderFrom", &C::orderFrom),
            flex("orderId", &C::orderId), flex("orderPrice", &C::orderPrice),
            flex("volume", &C::volume), flex("orderType", &C::orderType),
            flex("orderTypeName", &C::orderTypeName), flex("remark", &C::remark),
            flex("state", &C::state), flex("stateName", &C::stateName),
            flex("timeConditionType", &C::timeConditionType),
            flex("timeConditionTypeName", &C::timeConditionTypeName),
            flex("triggerCondition", &C::triggerCondition),
            flex("triggerConditionName", &C::triggerConditionName),
            flex("triggerConditionType", &C::triggerConditionType),
            flex("triggerConditionTypeName", &C::triggerConditionTypeName),
            flex("triggerPrice", &C::triggerPrice), flex("triggerTime", &C::triggerTime),
            flex("updateTime", &C::updateTime), flex("userId", &C::userId),
            flex("createTime", &C::createTime));
    }
};

}  // namespace fc
