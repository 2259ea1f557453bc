#pragma once

// The entries of the trade log: one Chinese text per trading action, written as one line of the
// day's trade-log file and, the same text, as an info line of the application log. They are
// written when the action is sent, before the server answers (login success excepted).
//
// Entries carry texts of the server (order and position codes, ids, prices) as they are, with
// one exception: control characters (line feeds among them) are escaped, so that no text can
// break its line or forge another entry. Callable from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/trade_enums.h"
#include "net/trade_log.h"

namespace fc {

struct PlaceOrderPayload;
struct RspPosition;
struct RspOrder;
struct RspStopLoss;
struct ConditionOrderPayload;

namespace trade_log {

// The text with every control character (C0, DEL, C1, U+2028, U+2029) written as an escape:
// "\n", "\r", "\t", or "\u" and four hexadecimal digits. Any other text passes unchanged.
std::string escapeControlCharacters(std::string_view text);

// Writes one entry: the escaped text to the trade log at info level, then to the application
// log.
void writeEntry(std::string_view text, TradeLog& log);

// "账号" + name + event; a single blank stands for a name that is not given at all.
void logLogin(const std::optional<std::string>& name, std::string_view event, TradeLog& log);
void logLoginStart(const std::optional<std::string>& name, TradeLog& log);
void logLoginSuccess(const std::optional<std::string>& name, TradeLog& log);
void logLogout(const std::optional<std::string>& name, TradeLog& log);

// "开仓 - contract,direction,volume,price" (or "市价"); an order with stop points
// (`stopProfitLoss` 1) is "止盈止损开仓 - ..." followed by ",止损点数 N" and ",止盈点数 N" for
// points of at least 1.
void logOpen(const PlaceOrderPayload& payload, TradeLog& log);

// "平仓 - positionCode,contractCode,direction,volume,price" with the volume and price text the
// trading screen closes with; "反手 - ..." with the position's whole volume. The direction is
// "买", "卖", or "-" for a position without one.
void logClose(const RspPosition& position, std::int64_t volume, std::string_view priceText,
              TradeLog& log);
void logReverse(const RspPosition& position, std::string_view priceText, TradeLog& log);

// "撤单 - delegateId,contractId,directionName,volume,price", the price "市价" for a market order,
// else rounded to 8 places without trailing zeros.
void logCancel(const RspOrder& order, TradeLog& log);

// "创建止盈止损单 - contract,多头|空头[,止损P[,浮动F]][,止盈P],volume,validity". The loss and
// profit parts are written for prices that are non-zero numbers; the floating part whenever a
// floating loss is given, but never without the loss part.
void logCreateStopLoss(std::string_view contractId, Direction direction,
                       TradeTimeCondition timeCondition, std::string_view triggerLossPrice,
                       std::string_view triggerProfitPrice, std::int64_t volume,
                       const std::optional<std::string>& floatLoss, TradeLog& log);

// "修改止盈止损单 - orderId,contractCode,卖头|买头[,止损P[,浮动F]][,止盈P],volume,validity" from
// the record holding the new values; the floating part only for a non-zero number.
void logModifyStopLoss(const RspStopLoss& order, TradeLog& log);

// prefix + id.
void logDelete(std::string_view orderId, std::string_view prefix, TradeLog& log);
void logDeleteStopLoss(std::string_view orderId, TradeLog& log);
void logDeleteConditionOrder(std::string_view orderId, TradeLog& log);

// "创建条件单 - " / "修改条件单 - " + "contract,>=|<=trigger,买|卖,volume,price|市价
// [,止损P][,止盈P],validity".
void logCreateConditionOrder(const ConditionOrderPayload& payload, TradeLog& log);
void logModifyConditionOrder(const ConditionOrderPayload& payload, TradeLog& log);

}  // namespace trade_log
}  // namespace fc
