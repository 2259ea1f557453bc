#pragma once

// The one routine that places an opening order on the trade socket: the trade screen's buy and
// sell, the opening half of a reverse, the quick-order strip and the open-with-stop-points dialog
// all go through it. It decides between a limit and a market order from the price text, applies
// the commodity's stop points when its setting says so, registers the caller for the answers of
// 2500, sends the request with a fresh serial number and writes the trade log.
//
// A refusal never looks like success: a limit price that is no positive number on the contract's
// tick grid, and a request that could not leave because the trade connection is down, are shown
// as an error toast, nothing is logged as sent, and the caller gets the error. Main loop only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "model/trade_enums.h"
#include "store/trade_channel.h"

namespace fc {

class AppContext;
struct ContractModel;
class DataCache;
class DB;
class Presenter;
class TradeLog;

// What the routine works with.
struct OpenOrderServices {
    TradeChannel channel;  // the hub the handler is registered with, the trade socket
    DB* db = nullptr;      // the commodity settings
    DataCache* quotes = nullptr;
    TradeLog* tradeLog = nullptr;
    Presenter* presenter = nullptr;  // the error toasts

    // The app's.
    static OpenOrderServices of(AppContext& context);
};

// The refusals, with the texts the toasts show.
enum class OpenOrderError {
    invalidPrice = 1,       // "价格无效"
    tradeDisconnected = 2,  // "交易连接已断开，委托未发送"
    noDirection = 3,        // a merged position row without a direction cannot be closed; no toast
    repeated = 4,  // an order of the same intent left a moment ago or is unanswered; no toast
};
inline constexpr std::string_view kOpenOrderErrorDomain = "OpenOrder";
Error makeError(OpenOrderError code);
// The refusal `code`, shown as the error toast of its text (none for a refusal without text).
Error refuseOrder(OpenOrderError code, const OpenOrderServices& services);

// The price text that asks for a market order.
inline constexpr std::string_view kMarketPriceText = "市价";

// Whether orders cannot leave now because the trade connection is down; when so, the refusal is
// shown as the routines show it. The order buttons ask this before they confirm, so that an order
// that cannot go is said at once and not confirmed first.
bool refuseWhileTradeDisconnected(const OpenOrderServices& services);

// Places an opening order of `volume` lots; `price` is the price as shown ("市价" for a market
// order). The stop arguments are 1/0 and the points in ticks (0 where the caller gives none); to
// an order without stop points of its own (`stopProfitLoss` 0) a commodity setting that applies
// its stop points gives its own points of 1 or more, and a caller's own points are sent as given.
// The serial number of the request that left, or the refusal.
Result<std::string> placeOpenOrder(const ContractModel& contract, Direction direction,
                                   std::string_view price, std::int64_t volume,
                                   std::int64_t stopProfitLoss, std::int64_t stopLossPoint,
                                   std::int64_t stopProfitPoint,
                                   const std::shared_ptr<ResponseHandler>& handler,
                                   const OpenOrderServices& services);

// Whether a limit price may leave for the contract: a plain decimal text ("3500", "12.5") of a
// number above 0 that is a whole number of the contract's ticks (any positive number when the
// contract has no valid tick size).
bool isValidLimitPrice(std::string_view price, const ContractModel& contract);

// The lots of a lots field: an optional sign and decimal digits filling the text, within the
// range of a 64-bit integer; nothing for an empty text, any other text, or a number too long to
// be held. Callers refuse what is below 1.
std::optional<std::int64_t> lotsFromText(std::string_view text);

}  // namespace fc
