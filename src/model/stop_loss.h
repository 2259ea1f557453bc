#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json_codec.h"
#include "model/list_row.h"
#include "model/trade_enums.h"

namespace fc {

// One stop-loss / take-profit order held by the server (trade code 3004, and inside REST
// answers). Every field is lenient. Shared between the provider and the screens through
// std::shared_ptr; the screens edit deep copies.
struct RspStopLoss {
    std::string exchangeId;
    std::string exchangeName;
    std::string contractId;
    std::string contractCode;  // the latest quote of the contract is looked up by it
    std::string contractName;
    std::string contractShortCode;
    std::string agentId;
    std::string ip;
    std::int64_t controlCondition = 0;
    std::string controlConditionName;
    std::string createTime;
    std::string userId;
    std::string delegateId;
    std::int64_t volume = 0;
    std::optional<Direction> direction;
    std::string directionName;
    std::int64_t openOffset = 0;  // the wire values of OpenOffset, kept as the number
    std::string openOffsetName;
    std::optional<PriceType> priceType;
    std::int64_t effectVolume = 0;
    std::string floatLoss;
    std::int64_t lossPoint = 0;
    std::int64_t profitPoint = 0;
    std::string orderCode;
    std::string orderId;  // the key of a change or a deletion
    std::string orderFrom;
    std::optional<PriceType> orderType;
    std::string orderTypeName;
    std::string remark;
    std::int64_t state = 0;
    std::string stateName;
    TradeTimeCondition timeConditionType = TradeTimeCondition::tradingDay;
    std::string timeConditionTypeName;
    std::string triggerPrice;
    std::string triggerLossPrice;    // decimal text; "0" or "" when there is no stop-loss
    std::string triggerProfitPrice;  // decimal text; "0" or "" when there is no take-profit
    std::string triggerTime;
    std::optional<TriggerType> triggerType;
    std::string triggerTypeName;

    // Both the stop-loss and the take-profit trigger prices are set (numbers, neither NaN nor 0).
    bool hasBothTriggers() const;

    // The action row shown below `tapped`: a menu row whose record is a default record with the
    // tapped order's two trigger prices.
    static ListRow<RspStopLoss> menuPlaceholder(const RspStopLoss& tapped);

    bool operator==(const RspStopLoss&) const = default;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(
            flex("exchangeId", &RspStopLoss::exchangeId),
            flex("exchangeName", &RspStopLoss::exchangeName),
            flex("contractId", &RspStopLoss::contractId),
            flex("contractCode", &RspStopLoss::contractCode),
            flex("contractName", &RspStopLoss::contractName),
            flex("contractShortCode", &RspStopLoss::contractShortCode),
            flex("agentId", &RspStopLoss::agentId), flex("ip", &RspStopLoss::ip),
            flex("controlCondition", &RspStopLoss::controlCondition),
            flex("controlConditionName", &RspStopLoss::controlConditionName),
            flex("createTime", &RspStopLoss::createTime), flex("userId", &RspStopLoss::userId),
            flex("delegateId", &RspStopLoss::delegateId), flex("volume", &RspStopLoss::volume),
            flexNull("direction", &RspStopLoss::direction),
            flex("directionName", &RspStopLoss::directionName),
            flex("openOffset", &RspStopLoss::openOffset),
            flex("openOffsetName", &RspStopLoss::openOffsetName),
            flexNull("priceType", &RspStopLoss::priceType),
            flex("effectVolume", &RspStopLoss::effectVolume),
            flex("floatLoss", &RspStopLoss::floatLoss), flex("lossPoint", &RspStopLoss::lossPoint),
            flex("profitPoint", &RspStopLoss::profitPoint),
            flex("orderCode", &RspStopLoss::orderCode), flex("orderId", &RspStopLoss::orderId),
            flex("orderFrom", &RspStopLoss::orderFrom),
            flexNull("orderType", &RspStopLoss::orderType),
            flex("orderTypeName", &RspStopLoss::orderTypeName),
            flex("remark", &RspStopLoss::remark), flex("state", &RspStopLoss::state),
            flex("stateName", &RspStopLoss::stateName),
            flex("timeConditionType", &RspStopLoss::timeConditionType),
            flex("timeConditionTypeName", &RspStopLoss::timeConditionTypeName),
            flex("triggerPrice", &RspStopLoss::triggerPrice),
            flex("triggerLossPrice", &RspStopLoss::triggerLossPrice),
            flex("triggerProfitPrice", &RspStopLoss::triggerProfitPrice),
            flex("triggerTime", &RspStopLoss::triggerTime),
            flexNull("triggerType", &RspStopLoss::triggerType),
            flex("triggerTypeName", &RspStopLoss::triggerTypeName));
    }
};

}  // namespace fc
