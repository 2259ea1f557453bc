#pragma once

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "broker/market.h"
#include "broker/reference_data.h"

namespace broker {

enum class Side { buy, sell };
enum class Offset { open = 1, close = 2, closeToday = 3 };

// Order states as the client reads them: 1 waiting, 4 partly filled, 3 filled, 5 cancelled,
// 6 partly filled then cancelled.
enum class OrderState {
    waiting = 1,
    filled = 3,
    partlyFilled = 4,
    cancelled = 5,
    partlyCancelled = 6
};

// The stop order that an opening order leaves for the lots it fills: trigger prices either fixed
// or a number of ticks from each fill price.
struct FollowUp {
    std::int64_t lossPoints = 0, profitPoints = 0;  // ticks from the fill price, 0: none
    double lossPrice = 0, profitPrice = 0;          // fixed trigger prices, 0: none
    std::int64_t volumeCap = 0;                     // lots to protect in all, 0: every lot filled
    std::int64_t covered = 0;                       // lots protected so far
    std::string orderType = "M";                    // of the closing order: "M" or "L"
    std::string triggerKind = "N";                  // price watched: "N" last, "B1" bid, "S1" ask
    int timeCondition = 0;                          // 0 this trading day, 2 until cancelled
};

struct OrderRequest {
    std::string contract;  // code or id
    Side side = Side::buy;
    Offset offset = Offset::open;
    bool market = false;
    double price = 0;
    std::int64_t volume = 0;
    std::string positionId;            // a close of this position only
    std::string serialNum;             // of the trade request
    std::optional<FollowUp> followUp;  // opening orders only
};

struct Order {
    std::string delegateId;
    std::string contractCode;
    Side side = Side::buy;
    Offset offset = Offset::open;
    bool market = false;
    double price = 0;
    std::int64_t volume = 0;
    std::int64_t filled = 0;
    double fillValue = 0;  // sum of price × lots filled
    OrderState state = OrderState::waiting;
    std::string positionId;
    double frozenMargin = 0;
    std::string createTime;
    std::string from = "APP";
    std::string serialNum;
    std::optional<FollowUp> followUp;
};

// The lots of one contract and side opened on the same trading day (today) or before.
struct Lot {
    std::string positionId;
    std::string contractCode;
    Side side = Side::buy;
    bool today = true;
    std::int64_t volume = 0;
    std::int64_t frozen = 0;  // held by waiting close orders
    double price =
        0;  // average open price of today's lots, the last settlement price of earlier ones
    std::string createTime;
};

struct Deal {
    std::string tradeId;
    std::string delegateId;
    std::string contractCode;
    Side side = Side::buy;
    Offset offset = Offset::open;
    bool market = false;
    std::int64_t volume = 0;
    double price = 0;
    double openPrice = 0;
    double fee = 0;
    double closeProfit = 0;
    std::string createTime;
    SysDays tradingDate;
};

struct StopLoss {
    std::string orderId;
    std::string contractCode;
    Side side = Side::buy;  // of the position it protects
    std::int64_t volume = 0;
    double lossPrice = 0;    // 0: none
    double profitPrice = 0;  // 0: none
    double latestPrice = 0;
    std::string floatLoss;     // trailing distance as sent
    double floatDistance = 0;  // trailing distance, 0: a fixed stop
    double bestPrice = 0;      // best last price since made, followed by a trailing stop
    std::int64_t lossPoint = 0, profitPoint = 0;  // ticks from the fill it was made for
    std::string orderType = "M";                  // of the closing order
    std::string triggerKind = "N";                // price watched: "N" last, "B1" bid, "S1" ask
    int timeCondition = 0;                        // 0 this trading day, 2 until cancelled
    // 0 waiting, 1 fired, 2 fired but its close was refused, or withdrawn, 3 gone (deleted,
    // expired, or left a full list). Fired orders stay listed until the daily settlement, unless
    // the list fills first.
    int state = 0;
    std::string stateName = "未触发";
    std::string createTime, triggerTime;
};

struct ConditionOrder {
    std::string orderId;
    boost::json::object payload;  // as created or last changed
    std::string contractCode;
    int state = 0;  // 0 waiting, 1 fired, 3 gone; fired ones stay listed until the settlement
    std::string stateName = "未触发";
    std::string createTime, triggerTime, updateTime;
};

struct UserMessage {
    std::string id;
    std::string title, content;
    bool read = false;
    std::string createTime;
};

// The money and trading records of one user.
struct Ledger {
    std::string userId, loginName, realName;
    double deposit = 1000000;  // money paid in
    double carried = 0;        // realised profit less fees of the settled days
    double closeProfit = 0;    // realised since the last settlement
    double fees = 0;           // since the last settlement
    double yesterdayEquity = 1000000;
    std::vector<Lot> lots;
    std::vector<Order> orders;  // of the trading day
    // Where the waiting and partly filled orders stand in `orders`, in their order there: the
    // back office keeps it as orders come, fill, are cancelled and end with the day, so that the
    // funds and the checks of an order look at these alone, not at every order of the day.
    std::vector<std::size_t> waiting;
    std::vector<Deal> deals;  // of the trading day
    std::vector<StopLoss> stopLosses;
    std::vector<ConditionOrder> conditions;
    std::deque<UserMessage> messages;  // newest first
    // Set anew (to a value no ledger held before) whenever messages are marked read where they
    // stand, so that the next save of the state file looks at every message again; messages
    // added or removed need no mark.
    std::uint64_t readMark = 0;
    std::map<std::string, boost::json::object> statements;  // by settlement date
    boost::json::array watchlist;    // entries as the watchlist answer gives them
    std::set<std::string> executed;  // serial numbers of trade requests carried out
};

// A message for a user's trade connections: a push or an answer part.
struct Push {
    std::string userId;
    std::string code;
    boost::json::object data;
};

struct Outcome {
    int errorCode = 0;
    std::string message;
    boost::json::object data;
};

// Marks the messages of a ledger as changed where they stand (read), for the state file.
void markMessagesRead(Ledger& l);

// The saved forms of a ledger's records and of its own fields (the watchlist among them).
boost::json::object savedLot(const Lot& lot);
boost::json::object savedOrder(const Order& order);
boost::json::object savedDeal(const Deal& deal);
boost::json::object savedStopLoss(const StopLoss& stop);
boost::json::object savedCondition(const ConditionOrder& condition);
boost::json::object savedMessage(const UserMessage& message);
boost::json::object savedLedgerFields(const Ledger& l);

// Orders, matching, positions, funds, stop-loss / take-profit and condition orders, statements
// and messages. Matches against the simulated book of `Market` as the clock moves. Not
// thread-safe: the engine serialises calls.
class BackOffice {
public:
    BackOffice(const ReferenceData& reference, const Market& market);

    Ledger& open(const std::string& userId, const std::string& loginName,
                 const std::string& realName);
    Ledger* ledger(const std::string& userId);
    std::map<std::string, Ledger>& ledgers() { return ledgers_; }
    const std::map<std::string, Ledger>& ledgers() const { return ledgers_; }

    Outcome place(Ledger& l, const OrderRequest& request, SysSeconds now, std::vector<Push>& out);
    Outcome cancel(Ledger& l, const std::vector<std::string>& delegateIds, SysSeconds now,
                   std::vector<Push>& out);

    // Moves the books to `now`: matching, triggers, the daily settlement.
    void advance(SysSeconds now, std::vector<Push>& out);
    // The daily settlements due at `now` and not made yet, each day with its statement and its
    // message, but those of the days before the last `kStatementDays` (a long time down): no
    // one can ask for their statements, and nothing trades between them, so they are settled
    // as one, without a statement, a message or a push.
    void settleDue(SysSeconds now, std::vector<Push>& out);
    // The days whose statements the app can ask for: today and the 29 before.
    static constexpr int kStatementDays = 30;

    Outcome addStopLoss(Ledger& l, const boost::json::object& body, SysSeconds now,
                        std::vector<Push>& out);
    Outcome modifyStopLoss(Ledger& l, const boost::json::object& body, SysSeconds now,
                           std::vector<Push>& out);
    Outcome deleteStopLoss(Ledger& l, const std::string& orderId, std::vector<Push>& out);
    Outcome addCondition(Ledger& l, const boost::json::object& body, SysSeconds now,
                         std::vector<Push>& out);
    Outcome modifyCondition(Ledger& l, const boost::json::object& body, SysSeconds now,
                            std::vector<Push>& out);
    Outcome deleteCondition(Ledger& l, const std::string& orderId, std::vector<Push>& out);

    void addMessage(Ledger& l, std::string title, std::string content, SysSeconds now,
                    std::vector<Push>& out);

    // A demo account's past: the trades of its last three settled trading days replayed on the
    // market, each day settled with its statement (`variant` picks the contracts), and its older
    // messages, read and unread. The money paid in is chosen so that the account starts `now`
    // with an equity of 1,000,000 and no position.
    void seedHistory(Ledger& l, int variant, SysSeconds now);
    // The last trading date whose settlement (15:30) is due at `now`.
    static SysDays lastSettlementDue(SysSeconds now);

    // The price the margin of a lot stands on: the price it is held at (the average open price
    // of today's lots, the last settlement price of earlier ones), or in a day's settlement the
    // settlement price, as the account holds it from then on.
    enum class MarginAt { held, settlement };

    // Records in the client's forms.
    boost::json::object accountJson(const Ledger& l, SysSeconds now,
                                    MarginAt at = MarginAt::held) const;
    boost::json::object orderJson(const Ledger& l, const Order& o) const;
    boost::json::object lotJson(const Ledger& l, const Lot& lot, SysSeconds now,
                                MarginAt at = MarginAt::held) const;
    boost::json::object dealJson(const Ledger& l, const Deal& d) const;
    boost::json::object stopLossJson(const Ledger& l, const StopLoss& s) const;
    boost::json::object conditionJson(const Ledger& l, const ConditionOrder& c) const;
    boost::json::object messageJson(const Ledger& l, const UserMessage& m) const;

    // Funds: margin of the open lots, margin frozen by waiting open orders, floating profit.
    struct Funds {
        double margin = 0, frozenMargin = 0, floating = 0, equity = 0, available = 0, risk = 0;
    };
    Funds funds(const Ledger& l, SysSeconds now, MarginAt at = MarginAt::held) const;
    double marginOf(const Contract& c, double price, std::int64_t volume) const;
    // The waiting orders' places in `orders` found again from the orders themselves (after the
    // list was read or replaced whole).
    static void reindexWaiting(Ledger& l);

    // Every ledger as JSON and back (the saved state). A ledger's saved form is its fields, and
    // its records under "lots", "orders", "deals", "stopLosses", "conditions", "messages" and
    // "statements" (by date); the counters beside the ledgers.
    boost::json::value save() const;
    boost::json::object savedCounters() const;
    void restore(const boost::json::value& saved);

    SysDays settledThrough() const { return settled_; }

private:
    void match(Ledger& l, Order& o, const Tick& t, SysSeconds now, std::vector<Push>& out);
    void fill(Ledger& l, Order& o, std::int64_t lots, double price, SysSeconds now,
              std::vector<Push>& out);
    void triggerStops(Ledger& l, SysSeconds now, std::vector<Push>& out);
    void triggerConditions(Ledger& l, SysSeconds now, std::vector<Push>& out);
    // Once no lot of a contract and side is left, its waiting stops can close nothing: they are
    // withdrawn (listed as fired, with the reason) and the user is told once.
    void withdrawStops(Ledger& l, const std::string& contract, Side side, SysSeconds now,
                       std::vector<Push>& out);
    bool checkConditionPrice(const Contract& c, const boost::json::object& payload, SysSeconds now,
                             std::string& error) const;
    // Whether the account may have one more stop: fewer than the waiting ones allowed, and a
    // place in its list, if need be that of a finished stop.
    static bool roomForStop(const Ledger& l);
    // Makes that place, if need be (the oldest finished stops leave the list, and the clients are
    // told); false when there is no room.
    bool makeRoomForStop(Ledger& l, std::vector<Push>& out);
    void followUpStop(Ledger& l, Order& o, std::int64_t lots, double price, SysSeconds now,
                      std::vector<Push>& out);
    // A checked stop order from a request body, or the refusal's text.
    std::optional<StopLoss> readStopLoss(const boost::json::object& body, SysSeconds now,
                                         std::string& error) const;
    void settle(SysDays date, SysSeconds now, std::vector<Push>& out, bool statement = true);
    // With `statement` false, the books alone: no statement, no message.
    void settle(Ledger& l, SysDays date, SysSeconds now, std::vector<Push>& out,
                bool statement = true);
    void replayHistory(Ledger& l, int variant, SysDays through);
    std::string nextId(const char* prefix);
    double lastPrice(const Contract& c, SysSeconds now) const;

    const ReferenceData& reference_;
    const Market& market_;
    std::map<std::string, Ledger> ledgers_;
    std::int64_t nextId_ = 1;
    SysDays settled_{};
};

}  // namespace broker
