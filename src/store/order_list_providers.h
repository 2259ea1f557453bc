#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/signal.h"
#include "model/condition_order.h"
#include "model/list_edits.h"
#include "model/stop_loss.h"
#include "net/trade_data_handler.h"
#include "store/trade_channel.h"

namespace fc {

// A list of the user's stop-loss / take-profit orders or condition orders, which reach the
// client only over the trade socket: a full list answers the provider's query, and each later
// change of one order is pushed alone. Orders are told apart by `orderId`; a pushed order in
// state 3 has been removed. Every change is announced by the provider's signals. Main loop only.
template <class Record>
class OrderListProvider : public ResponseHandler,
                          public std::enable_shared_from_this<OrderListProvider<Record>> {
public:
    struct Config {
        TradeCode code;
        bool sortNewestFirst;  // full lists by creation time, larger first (stable)
    };

    static std::shared_ptr<OrderListProvider> create(Config config, TradeChannel channel);

    void handle(const std::shared_ptr<const RspTrade>& message) override {
        handler_->handle(message);
    }
    void tradeConnectionDidEnd() override { handler_->tradeConnectionDidEnd(); }

    // Registers with the hub for the provider's code and sends its query.
    void query();
    void handleFullList(const RspTradeList& parts);
    void handlePush(const RspTrade& message);
    // Empties the list without a signal (logout).
    void clear();

    const std::vector<std::shared_ptr<Record>>& orders() const { return orders_; }
    // The changes of the list, for the lists that mirror it.
    const ListEdits& edits() const { return edits_; }

    // The list was replaced by a full list: "noti.stoploss.records" (stop-loss orders),
    // "noti.condition.records" (condition orders).
    Signal<> recordsChanged;
    // A push changed, added or removed one order: "noti.stoploss.chg", "noti.condition.chg".
    Signal<> orderChanged;

    OrderListProvider(Config config, TradeChannel channel);

private:
    Config config_;
    TradeChannel channel_;
    std::shared_ptr<TradeDataHandler> handler_ = std::make_shared<TradeDataHandler>();
    // The index of the order with `orderId`, if the list holds one (the first, if more).
    std::optional<std::size_t> find(const std::string& orderId) const;

    std::vector<std::shared_ptr<Record>> orders_;
    ListEdits edits_;
    // Where each order stands: its index is its stamp less the front's stamp (an order pushed
    // in front takes the stamp below it), so a push finds its order without a pass over the
    // list. A full list whose orders repeat an id is searched instead.
    std::unordered_map<std::string, std::int64_t> stamps_;
    std::int64_t front_ = 0;
    bool repeatedIds_ = false;
};

// The removed state of a pushed stop-loss or condition order.
inline constexpr std::int64_t kRemovedOrderState = 3;

using StopLossDataProvider = OrderListProvider<RspStopLoss>;
using ConditionOrdersProvider = OrderListProvider<RspConditionOrder>;

// How the app's lists are kept: "3004" newest first, and "3003" in server order.
StopLossDataProvider::Config stopLossConfig();
ConditionOrdersProvider::Config conditionOrdersConfig();

extern template class OrderListProvider<RspStopLoss>;
extern template class OrderListProvider<RspConditionOrder>;

}  // namespace fc
