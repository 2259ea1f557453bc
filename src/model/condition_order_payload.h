#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_codec.h"
#include "model/trade_enums.h"

namespace fc {

// The body with which a condition order is created (no `orderId`) or changed (the order's
// `orderId`). Encoding writes every key, `orderId` only when present; decoding is strict: every
// key but `orderId` must be there with a value of its type.
struct ConditionOrderPayload {
    // How the request body is written (`body`): the condition-order dialog's form is the
    // encoding itself; the chart's order lines name the contract of a new order only, send the
    // trigger condition and both validities as texts and the follow-up trigger prices as numbers.
    enum class Form { dialog, chartLine };

    std::optional<std::string> orderId;
    std::string contractId;  // the contract record's id, not its code
    Direction direction = Direction::buy;
    std::string orderPrice;
    PriceType orderType = PriceType::limitPrice;
    TradeTimeCondition timeConditionType = TradeTimeCondition::tradingDay;
    TriggerCondition triggerCondition = TriggerCondition::greaterThanOrEqual;
    TriggerConditionPriceType triggerConditionType = TriggerConditionPriceType::lastPrice;
    std::string triggerPrice;
    std::int64_t volume = 0;
    DealControlCondition dealControlCondition = DealControlCondition::control2;
    std::int64_t dealLossPoint = 0;
    std::int64_t dealProfitPoint = 0;
    std::string dealLossTriggerPrice;    // "0" (or any text that is no non-zero number): none
    std::string dealProfitTriggerPrice;  // the same
    std::string dealOrderType;           // PriceType letter
    std::int64_t dealOrderVolume = 0;
    TradeTimeCondition dealTimeConditionType = TradeTimeCondition::tradingDay;
    TriggerConditionPriceType dealTriggerConditionType = TriggerConditionPriceType::lastPrice;
    Form form = Form::dialog;  // not a key of the body

    // The request body in the payload's form.
    json::Object body() const;

    // The confirmation text the condition-order dialog shows before sending, for the contract
    // named `contractName`.
    std::string summaryText(std::string_view contractName) const;

    static constexpr auto jsonFields() {
        using namespace json;
        using P = ConditionOrderPayload;
        return fields(optional("orderId", &P::orderId), required("contractId", &P::contractId),
                      required("direction", &P::direction), required("orderPrice", &P::orderPrice),
                      required("orderType", &P::orderType),
                      required("timeConditionType", &P::timeConditionType),
                      required("triggerCondition", &P::triggerCondition),
                      required("triggerConditionType", &P::triggerConditionType),
                      required("triggerPrice", &P::triggerPrice), required("volume", &P::volume),
                      required("dealControlCondition", &P::dealControlCondition),
                      required("dealLossPoint", &P::dealLossPoint),
                      required("dealProfitPoint", &P::dealProfitPoint),
                      required("dealLossTriggerPrice", &P::dealLossTriggerPrice),
                      required("dealProfitTriggerPrice", &P::dealProfitTriggerPrice),
                      required("dealOrderType", &P::dealOrderType),
                      required("dealOrderVolume", &P::dealOrderVolume),
                      required("dealTimeConditionType", &P::dealTimeConditionType),
                      required("dealTriggerConditionType", &P::dealTriggerConditionType));
    }
};

}  // namespace fc
