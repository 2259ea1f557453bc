/*
 * Produces the two outputs of a condition order payload: the JSON body to send and the Chinese
 * summary shown to the user. Both read the same fields and change none of them, so they can be
 * called in either order.
 */
#include "model/condition_order_payload.h"

#include "model/decimal_text.h"

namespace fc {

json::Object ConditionOrderPayload::body() const {
    json::Value value = json::encode(*this);
    json::Object o = value.is_object() ? std::move(value.as_object()) : json::Object();
    // The dialog form goes out exactly as encoded; the adjustments below apply to the other forms
    // only.
    if (form == Form::dialog) return o;
    if (orderId) o.erase("contractId");
    for (const char* key : {"triggerCondition", "timeConditionType", "dealTimeConditionType"}) {
        // Integer codes become decimal text, so 2 is sent as "2"; a key that is missing or already
        // text stays untouched.
        if (auto* v = o.if_contains(key); v && v->is_int64()) *v = std::to_string(v->get_int64());
    }
    // Assigning by key replaces the encoded text, and adds the key if encoding left it out.
    o["dealLossTriggerPrice"] =
        json::wholeOrDecimal(decimalOrZero(dealLossTriggerPrice).toDouble());
    o["dealProfitTriggerPrice"] =
        json::wholeOrDecimal(decimalOrZero(dealProfitTriggerPrice).toDouble());
    return o;
}

std::string ConditionOrderPayload::summaryText(std::string_view contractName) const {
    const bool buy = direction == Direction::buy;
    const std::string lots = std::to_string(volume);

    std::string text = "设置的条件单：\n";
    text += "当最新价";
    text += triggerCondition == TriggerCondition::greaterThanOrEqual ? ">=" : "<=";
    text += triggerPrice;
    text += "时，以";
    text += orderType == PriceType::marketPrice ? "市价" : "限价";
    text += buy ? "买" : "卖";
    text += lots;
    text += "手";
    text += contractName;
    text += "，该委托单";
    text += timeConditionType == TradeTimeCondition::tradingDay ? "当日有效" : "永久有效";
    text += "\n";

    // The comparison depends on the side: a buy loses when the price falls, so a stop at 95 reads
    // "<=95" and a profit target at 110 reads ">=110"; a sell swaps the two.
    auto closeLine = [&](std::string_view heading, std::string_view comparison,
                         const std::string& price) {
        std::string line(heading);
        line += "行情";
        line += displayName(dealTriggerConditionType);
        line += comparison;
        line += price;
        line += "时，以市价平仓";
        line += lots;
        line += "手";
        return line;
    };
    // An empty string means "not set". The heading keeps a built line from ever being empty, which
    // the checks below rely on.
    std::string loss = isSetPrice(dealLossTriggerPrice)
                           ? closeLine("止损触发设置：\n", buy ? "<=" : ">=", dealLossTriggerPrice)
                           : std::string();
    std::string profit =
        isSetPrice(dealProfitTriggerPrice)
            ? closeLine("止盈触发设置：\n", buy ? ">=" : "<=", dealProfitTriggerPrice)
            : std::string();

    if (!loss.empty() && !profit.empty()) {
        text += "以上条件单如果完全成交了，则自动设置以下止盈止损\n1、";
        text += loss;
        text += "\n2、";
        text += profit;
    } else if (!loss.empty()) {
        text += "以上条件单如果完全成交了，则自动设置以下止损\n1、";
        text += loss;
    } else if (!profit.empty()) {
        text += "以上条件单如果完全成交了，则自动设置以下止盈\n1、";
        text += profit;
    }
    return text;
}

}  // namespace fc
