#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/signal.h"
#include "model/deal.h"
#include "model/list_edits.h"
#include "model/order.h"
#include "model/position.h"
#include "net/trade_data_handler.h"
#include "store/newest_first_list.h"
#include "store/trade_channel.h"

namespace fc {

// Keeps the logged-in user's open positions, today's orders and today's deals, from the answers
// to the queries "3000" (orders), "3001" (positions) and "3002" (deals) and from the pushes of
// single records. Every list of server rows is newest first (creation time text, larger first,
// stable); positions and deals are also kept as summary rows per contract and side. Each change
// is announced by its signal. Main loop only.
class PositionDetailsProvider : public ResponseHandler,
                                public std::enable_shared_from_this<PositionDetailsProvider> {
public:
    static std::shared_ptr<PositionDetailsProvider> create(TradeChannel channel);

    // Starts a refresh animation and returns the callback that stops it.
    using StartAnimation = std::function<std::function<void()>()>;

    // ResponseHandler: messages of "3000", "3001" and "3002" go to the answer assembly.
    void handle(const std::shared_ptr<const RspTrade>& message) override;
    // The trade connection ended: answers in parts are dropped, and a refresh animation that
    // waits for them is stopped (without the completion toast).
    void tradeConnectionDidEnd() override;

    // Registers for the three codes and sends one query each ("3000", "3001", "3002"); returns
    // the serial numbers of the queries actually sent (none while the socket is closed).
    std::vector<std::string> queryTradeData();
    // Sends the three queries again. With an animation: unless one is still running, starts it
    // and stops it (with the toast "刷新完成") once every query sent has been answered, or at
    // once when none could be sent.
    void refresh(const StartAnimation& startAnimation = {});
    // One answer of the last refresh arrived.
    void completeSerial(const std::string& serialNum);
    // Empties every list (logout); posts nothing.
    void clearAll();

    // A complete answer and a push (the handler's callbacks).
    void handleFullList(TradeCode code, const std::string& serialNum, const RspTradeList& parts);
    void handlePush(TradeCode code, const RspTrade& message);

    // Rebuild the summary lists from the detail lists.
    void mergePositions();
    void mergeDeals();

    // The summary rows. A push marks the groups it touched, and they are merged again when the
    // summaries are next asked for: a push into a long list costs the lists of single records
    // only what it changed.
    const std::vector<std::shared_ptr<RspPosition>>& positions() const;
    const BlockList<std::shared_ptr<RspPosition>>& originalPositions() const {
        return originalPositions_.rows();
    }
    const BlockList<std::shared_ptr<RspOrder>>& pendingOrders() const {
        return pendingOrders_.rows();
    }
    const BlockList<std::shared_ptr<RspOrder>>& entrustOrders() const {
        return entrustOrders_.rows();
    }
    const std::vector<RspDeal>& deals() const;
    const BlockList<RspDeal>& originalDeals() const { return originalDeals_.rows(); }
    // The changes of the lists of single records, for the lists that mirror them.
    const ListEdits& originalPositionEdits() const { return originalPositions_.edits(); }
    const ListEdits& pendingOrderEdits() const { return pendingOrders_.edits(); }
    const ListEdits& entrustOrderEdits() const { return entrustOrders_.edits(); }
    const ListEdits& originalDealEdits() const { return originalDeals_.edits(); }
    bool isAnimating() const { return static_cast<bool>(removeAnimation_); }
    const std::map<std::string, bool>& serialInfo() const { return serialInfo_; }

    // Full lists arrived: "noti.orders" (answer to "3000"), "noti.positions" ("3001"),
    // "noti.deals" ("3002").
    Signal<> ordersChanged;
    Signal<> positionsChanged;
    Signal<> dealsChanged;
    // Single pushes: "noti.pending.chg" (the pending orders changed; also for an order that
    // left them), "noti.entrust.chg" (every pushed order), "noti.position.chg", "noti.deal.chg".
    Signal<> pendingChanged;
    Signal<> entrustChanged;
    Signal<> positionChanged;
    Signal<> dealChanged;

    // The states of an order that can still be acted on: 1, 2, 4, 9 and 10.
    static bool isPendingState(std::int64_t state);

    explicit PositionDetailsProvider(TradeChannel channel);

private:
    struct PositionTraits {
        static const std::string& id(const std::shared_ptr<RspPosition>& p) {
            return p->positionId;
        }
        static const std::string& time(const std::shared_ptr<RspPosition>& p) {
            return p->createTime;
        }
    };
    struct OrderTraits {
        static const std::string& id(const std::shared_ptr<RspOrder>& o) { return o->delegateId; }
        static const std::string& time(const std::shared_ptr<RspOrder>& o) { return o->createTime; }
    };
    struct DealTraits {
        static const std::string& id(const RspDeal& d) { return d.tradeId; }
        static const std::string& time(const RspDeal& d) { return d.createTime; }
    };

    void bind();
    void pushOrder(std::shared_ptr<RspOrder> order);
    void pushPosition(std::shared_ptr<RspPosition> position);
    void pushDeal(RspDeal deal);
    // Rebuilds only the summaries of the groups pushes touched, then the order of all groups.
    void remergePositions() const;
    void remergeDeals() const;
    void stopAnimation(bool toast);

    TradeChannel channel_;
    std::shared_ptr<TradeDataHandler> handler_ = std::make_shared<TradeDataHandler>();
    // The summaries, brought up to date on demand (see positions()).
    mutable std::vector<std::shared_ptr<RspPosition>> positions_;
    NewestFirstList<std::shared_ptr<RspPosition>, PositionTraits> originalPositions_;
    NewestFirstList<std::shared_ptr<RspOrder>, OrderTraits> pendingOrders_;
    NewestFirstList<std::shared_ptr<RspOrder>, OrderTraits> entrustOrders_;
    mutable std::vector<RspDeal> deals_;
    NewestFirstList<RspDeal, DealTraits> originalDeals_;
    std::function<void()> removeAnimation_;
    std::map<std::string, bool> serialInfo_;
    // The position summaries of one contract code, by direction (buy, sell, none), and the
    // directions the ordering pass has met.
    struct PositionGroups {
        std::array<std::shared_ptr<RspPosition>, 3> summary;
        std::uint8_t seen = 0;
    };
    mutable std::unordered_map<std::string, PositionGroups> positionGroups_;
    mutable std::map<std::string, RspDeal> dealSummaries_;
    // The groups pushes touched since the summaries were last brought up to date: position
    // groups by contract code and direction index, deal groups by their key.
    mutable std::set<std::pair<std::string, std::size_t>> stalePositionGroups_;
    mutable std::set<std::string> staleDealGroups_;
};

}  // namespace fc
