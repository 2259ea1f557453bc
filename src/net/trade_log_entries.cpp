/*
 * Turns trading and login actions into one-line Chinese log texts. The log functions put a fixed
 * prefix before the fields of a payload or record, sharing helpers for the parts that several
 * entries have in common, and hand the result to writeEntry, which escapes it and sends the same
 * string to both logs. logLoginStart with a non-empty name does those steps itself, because its
 * entry goes to a log chosen by name. No state is kept between calls.
 */
#include "net/trade_log_entries.h"

#include <cstdio>
#include <initializer_list>

#include "base/decimal.h"
#include "log/log.h"
#include "model/condition_order_payload.h"
#include "model/decimal_text.h"
#include "model/order.h"
#include "model/order_payloads.h"
#include "model/position.h"
#include "model/stop_loss.h"

namespace fc::trade_log {
namespace {

// Anything but buy reads as 卖. The views point to string literals, so they stay valid after the
// call.
std::string_view buySell(Direction d) {
    return d == Direction::buy ? "买" : "卖";
}

std::string_view buySellOrNone(const std::optional<Direction>& d) {
    return d ? buySell(*d) : "-";
}

std::string_view validity(TradeTimeCondition c) {
    return c == TradeTimeCondition::tradingDay ? "当日有效" : "永久有效";
}

std::string_view atLeastOrAtMost(TriggerCondition c) {
    return c == TriggerCondition::greaterThanOrEqual ? ">=" : "<=";
}

std::string number(std::int64_t n) {
    return std::to_string(n);
}

// ",止损P" and the floating part after it, then ",止盈P": each only for a set price.
void appendTriggers(std::string& text, std::string_view lossPrice, std::string_view profitPrice,
                    const std::optional<std::string_view>& floatLoss) {
    // With loss "95", floating "2" and an unset profit price the added text is ",止损95,浮动2"; with
    // the loss price unset too, nothing is added.
    if (isSetPrice(lossPrice)) {
        text += ",止损";
        text += lossPrice;
        if (floatLoss) {
            text += ",浮动";
            text += *floatLoss;
        }
    }
    if (isSetPrice(profitPrice)) {
        text += ",止盈";
        text += profitPrice;
    }
}

// ",买|卖,volume,price", the price being "市价" for a market order.
void appendOrder(std::string& text, Direction direction, std::int64_t volume, PriceType priceType,
                 std::string_view price) {
    text += ',';
    text += buySell(direction);
    text += ',';
    text += number(volume);
    text += ',';
    text += priceType == PriceType::marketPrice ? std::string_view("市价") : price;
}

// Shared by the create and modify entries so that both keep the same field order. A tradingDay
// order for contract X, triggered at 100 or above, buying 2 at 101 with no stop prices gives
// "X,>=100,买,2,101,当日有效".
std::string conditionOrderBody(const ConditionOrderPayload& p) {
    std::string text = p.contractId;
    text += ',';
    text += atLeastOrAtMost(p.triggerCondition);
    text += p.triggerPrice;
    appendOrder(text, p.direction, p.volume, p.orderType, p.orderPrice);
    appendTriggers(text, p.dealLossTriggerPrice, p.dealProfitTriggerPrice, std::nullopt);
    text += ',';
    text += validity(p.timeConditionType);
    return text;
}

// U+XXXX as the escape "\uXXXX".
void appendUnicodeEscape(std::string& out, unsigned code) {
    // Room for the backslash, the "u", four digits and the ending zero, 7 bytes in all. Four
    // digits are enough because the largest code passed in is 0x2029.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04X", code);
    out += buffer;
}

}  // namespace

// Goes through the UTF-8 bytes once: single-byte controls first, then two- and three-byte
// sequences, which need a look ahead. A sequence cut off by the end of the text fails the length
// checks and is copied as it is.
std::string escapeControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed; without the cast the bytes of Chinese characters, all 0x80 or
        // above, could be negative and pass the test for values below 0x20.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            switch (c) {
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    appendUnicodeEscape(out, c);
                    break;
            }
            continue;
        }
        // C1 controls (U+0080 to U+009F) and the line and paragraph separators in UTF-8.
        if (c == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                appendUnicodeEscape(out, next);
                ++i;
                continue;
            }
        }
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
            const auto last = static_cast<unsigned char>(text[i + 2]);
            if (last == 0xA8 || last == 0xA9) {
                // The last byte minus 0x80 gives the low six bits: 0xA8 gives 0x28 and so U+2028,
                // 0xA9 gives U+2029.
                appendUnicodeEscape(out, 0x2000u + (last - 0x80u));
                i += 2;
                continue;
            }
        }
        out += static_cast<char>(c);
    }
    return out;
}

void writeEntry(std::string_view text, TradeLog& log) {
    const std::string entry = escapeControlCharacters(text);
    log.write(entry, TradeLog::Level::info);
    Log::info(entry);
}

void logLogin(const std::optional<std::string>& name, std::string_view event, TradeLog& log) {
    std::string text = "账号";
    text += name ? *name : std::string(" ");
    text += event;
    writeEntry(text, log);
}

void logLoginStart(const std::optional<std::string>& name, TradeLog& log) {
    // The account that logs in is not selected yet: its entry goes to that account's folder,
    // not to the one of the account selected before (or to none).
    if (!name || name->empty()) return logLogin(name, "开始登录", log);
    std::string text = "账号" + *name + "开始登录";
    // This path does not pass through writeEntry, so the escaping has to be done here, before
    // either log sees the text.
    const std::string entry = escapeControlCharacters(text);
    log.writeFor(*name, entry, TradeLog::Level::info);
    Log::info(entry);
}

void logLoginSuccess(const std::optional<std::string>& name, TradeLog& log) {
    logLogin(name, "登录成功", log);
}

void logLogout(const std::optional<std::string>& name, TradeLog& log) {
    logLogin(name, "退出登录", log);
}

void logOpen(const PlaceOrderPayload& p, TradeLog& log) {
    // Only the value 1 selects the stop variant; for other values the two point fields are not
    // looked at.
    const bool withStops = p.stopProfitLoss == 1;
    std::string text = withStops ? "止盈止损开仓 - " : "开仓 - ";
    text += p.contractId;
    appendOrder(text, p.direction, p.volume, p.priceType, p.price);
    if (withStops) {
        if (p.stopLossPoint >= 1) text += ",止损点数 " + number(p.stopLossPoint);
        if (p.stopProfitPoint >= 1) text += ",止盈点数 " + number(p.stopProfitPoint);
    }
    writeEntry(text, log);
}

namespace {

// The prefix, then the pieces separated by ','.
std::string commaJoined(std::string_view prefix, std::initializer_list<std::string_view> pieces) {
    std::string text(prefix);
    bool first = true;
    for (auto piece : pieces) {
        // A flag decides on the comma, because the prefix may already fill the text. An empty
        // piece still gets its comma, so later fields keep their place.
        if (!first) text += ',';
        text += piece;
        first = false;
    }
    return text;
}

std::string positionEntry(std::string_view prefix, const RspPosition& position, std::int64_t volume,
                          std::string_view priceText) {
    // number(volume) is a temporary that the list merely views; it lives until the end of this
    // full expression, by which time commaJoined has copied it.
    return commaJoined(prefix, {position.positionCode, position.contractCode,
                                buySellOrNone(position.direction), number(volume), priceText});
}

}  // namespace

void logClose(const RspPosition& position, std::int64_t volume, std::string_view priceText,
              TradeLog& log) {
    writeEntry(positionEntry("平仓 - ", position, volume, priceText), log);
}

void logReverse(const RspPosition& position, std::string_view priceText, TradeLog& log) {
    writeEntry(positionEntry("反手 - ", position, position.volume, priceText), log);
}

void logCancel(const RspOrder& order, TradeLog& log) {
    // Held in a named string because the list below takes views. Rounding drops the noise of
    // binary fractions: 0.30000000000000004 is written as 0.3.
    const std::string price = order.priceType == PriceType::marketPrice
                                  ? std::string("市价")
                                  : Decimal::fromDouble(order.price).rounded(8).toString();
    writeEntry(commaJoined("撤单 - ", {order.delegateId, order.contractId, order.directionName,
                                       number(order.volume), price}),
               log);
}

void logCreateStopLoss(std::string_view contractId, Direction direction,
                       TradeTimeCondition timeCondition, std::string_view triggerLossPrice,
                       std::string_view triggerProfitPrice, std::int64_t volume,
                       const std::optional<std::string>& floatLoss, TradeLog& log) {
    std::string text = "创建止盈止损单 - ";
    text += contractId;
    text += ',';
    text += direction == Direction::buy ? "多头" : "空头";
    // Turns the optional string into an optional view of the caller's text. After a set loss price
    // a given "0" is still written here, whereas logModifyStopLoss leaves it out.
    appendTriggers(text, triggerLossPrice, triggerProfitPrice,
                   floatLoss ? std::optional<std::string_view>(*floatLoss) : std::nullopt);
    text += ',';
    text += number(volume);
    text += ',';
    text += validity(timeCondition);
    writeEntry(text, log);
}

void logModifyStopLoss(const RspStopLoss& order, TradeLog& log) {
    std::string text = "修改止盈止损单 - ";
    text += order.orderId;
    text += ',';
    text += order.contractCode;
    text += ',';
    // Tests for sell, where the create entry tests for buy, so any other value reads as 买头.
    text += order.direction == Direction::sell ? "卖头" : "买头";
    appendTriggers(text, order.triggerLossPrice, order.triggerProfitPrice,
                   isSetPrice(order.floatLoss) ? std::optional<std::string_view>(order.floatLoss)
                                               : std::nullopt);
    text += ',';
    text += number(order.volume);
    text += ',';
    text += validity(order.timeConditionType);
    writeEntry(text, log);
}

// The id comes first in the arguments but last in the text. Both are string views, so the compiler
// does not notice when they are swapped.
void logDelete(std::string_view orderId, std::string_view prefix, TradeLog& log) {
    std::string text(prefix);
    text += orderId;
    writeEntry(text, log);
}

void logDeleteStopLoss(std::string_view orderId, TradeLog& log) {
    logDelete(orderId, "删除止盈止损单 - ", log);
}

void logDeleteConditionOrder(std::string_view orderId, TradeLog& log) {
    logDelete(orderId, "删除条件单 - ", log);
}

void logCreateConditionOrder(const ConditionOrderPayload& payload, TradeLog& log) {
    writeEntry("创建条件单 - " + conditionOrderBody(payload), log);
}

void logModifyConditionOrder(const ConditionOrderPayload& payload, TradeLog& log) {
    writeEntry("修改条件单 - " + conditionOrderBody(payload), log);
}

}  // namespace fc::trade_log
