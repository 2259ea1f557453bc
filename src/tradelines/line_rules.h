#pragma once

// The rules of the trading lines, free of Qt: which records of the providers become lines of a
// contract and how each line is filled, where a price snaps to, which side of the latest price a
// warning or a stop-loss line stands on, and the bodies the condition-order and stop-loss lines
// send. The overlay (tradelines/trading_lines_view.h) calls them with what it holds.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "model/condition_order.h"
#include "model/condition_order_payload.h"
#include "model/draw_line_body.h"
#include "model/order.h"
#include "model/position.h"
#include "model/quote.h"
#include "model/stop_loss.h"
#include "net/stop_loss_operations.h"
#include "store/price_warning_model.h"

namespace fc::tradelines {

// The price moved to the nearest whole multiple of `tickSize`, counted exactly in decimals, a
// remainder of half a tick or more going up (tick 0.2: 3500.3 → 3500.4); the price itself for no
// tick or a tick of 0.
Decimal snapToTick(double price, std::optional<double> tickSize);
// The price rounded half away from zero to `decimals` and written with exactly that many.
std::string priceText(const Decimal& price, std::int64_t decimals);
// The contract's tick size text read by the "zh_CN" rules; 0 when it is no number.
double tickOf(std::string_view tickSizeText);

// ---- Sources: the lines of one contract, in the order of the provider's list.

std::vector<std::shared_ptr<DrawLineBody>> conditionOrderLines(
    const std::vector<std::shared_ptr<RspConditionOrder>>& orders, std::string_view contractCode,
    double contractTick);
std::vector<std::shared_ptr<DrawLineBody>> warningLines(
    const std::vector<std::shared_ptr<PriceWarningModel>>& warnings, std::string_view contractCode);
std::vector<std::shared_ptr<DrawLineBody>> stopLossLines(
    const std::vector<std::shared_ptr<RspStopLoss>>& orders, std::string_view contractCode,
    double contractTick);
std::vector<std::shared_ptr<DrawLineBody>> positionLines(
    const std::vector<std::shared_ptr<RspPosition>>& positions, std::string_view contractCode,
    double contractTick);
// `newId` makes the fresh id of each pending-order line.
std::vector<std::shared_ptr<DrawLineBody>> pendingLines(
    const std::vector<std::shared_ptr<RspOrder>>& orders, std::string_view contractCode,
    double contractTick, const std::function<std::string()>& newId);

// The untriggered (state 0) orders of the contract, compared by exact code.
template <class Order>
std::vector<std::shared_ptr<Order>> untriggeredOf(const std::vector<std::shared_ptr<Order>>& orders,
                                                  std::string_view contractCode) {
    std::vector<std::shared_ptr<Order>> out;
    for (const auto& o : orders) {
        if (o && o->contractId == contractCode && o->state == 0) out.push_back(o);
    }
    return out;
}

// The pending orders of the contract, in order.
std::vector<std::shared_ptr<RspOrder>> filterPendingOrdersByContract(
    const std::vector<std::shared_ptr<RspOrder>>& orders, std::string_view contractCode);

// ---- Sides

// A stop-loss line is on the take-profit side when it protects a sell (short) position at or
// below the latest price, or any other position above it.
bool onTakeProfitSide(const Decimal& price, double latestPrice,
                      std::optional<TradeDirection> direction);

// ---- Condition-order lines

// The order a condition-order line stands for when it is saved: a market order of the line's
// lots and side, triggered at the line, valid for the trading day, without follow-up orders; the
// quote's contract for a new line, `orderId` for a line of an order. None for a line without a
// side, which cannot be sent.
std::optional<ConditionOrderPayload> conditionOrderPayload(const DrawLineBody& line,
                                                           const std::optional<RspQuote>& quote,
                                                           std::optional<double> contractTick);

// ---- Stop-loss lines

// What a stop-loss line sends: a new order (`creation`, no order yet) or the new values of its
// order (`change`, with `logged`, the order as it will read after the change).
struct StopLossPayload {
    bool isNew = false;
    StopLossCreation creation;
    StopLossChange change;
    RspStopLoss logged;
    std::string debugLine;  // which row of the rules decided the prices

    const std::string& triggerLossPrice() const {
        return isNew ? creation.triggerLossPrice : change.triggerLossPrice;
    }
    const std::string& triggerProfitPrice() const {
        return isNew ? creation.triggerProfitPrice : change.triggerProfitPrice;
    }
};

// The payload of a save (`removing` false) or of the delete of one half of a two-sided order
// (`removing` true). `order` is the untriggered order of the line's id, when there is one.
StopLossPayload stopLossPayload(const DrawLineBody& line, bool removing,
                                const std::optional<RspQuote>& quote,
                                std::optional<double> contractTick, const RspStopLoss* order);

}  // namespace fc::tradelines
