/*
 * Gives the Chinese texts of two trade enumerations, each by a switch over its cases.
 */
#include "model/trade_enums.h"

namespace fc {

std::string_view title(DealControlCondition c) {
    switch (c) {
        case DealControlCondition::control1:
            return "持仓不足不下单";
        case DealControlCondition::control2:
            return "持仓不足按持仓数下单";
        case DealControlCondition::control3:
            return "触发时按委托数量下单";
    }
    // Only a value outside the three cases gets here.
    return "";
}

// For display only; the wire values "N", "B1" and "S1" are in
// WireValues<TriggerConditionPriceType>.
std::string_view displayName(TriggerConditionPriceType t) {
    switch (t) {
        case TriggerConditionPriceType::lastPrice:
            return "最新价";
        case TriggerConditionPriceType::bid1:
            return "买一价";
        case TriggerConditionPriceType::ask1:
            return "卖一价";
    }
    return "";
}

}  // namespace fc
