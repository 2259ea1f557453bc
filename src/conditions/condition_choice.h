#pragma once

// The two three-valued choices of the condition-order dialog, free of Qt: how the server places
// the order when the trigger fires ("控制方式：") and which price the follow-up stop-loss and
// take-profit triggers watch ("触发方式："). A tap moves a choice to the next value, wrapping.

#include <string_view>

#include "model/trade_enums.h"

namespace fc::conditions {

inline constexpr std::string_view kControlTitle = "控制方式：";
inline constexpr std::string_view kTriggerTypeTitle = "触发方式：";

// "持仓不足不下单", "持仓不足按持仓数下单", "触发时按委托数量下单".
std::string_view choiceText(DealControlCondition value);
// "最新价", "买一价", "卖一价".
std::string_view choiceText(TriggerConditionPriceType value);

// control1 → control2 → control3 → control1.
DealControlCondition nextChoice(DealControlCondition value);
// lastPrice → bid1 → ask1 → lastPrice.
TriggerConditionPriceType nextChoice(TriggerConditionPriceType value);

}  // namespace fc::conditions
