#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/quote.h"
#include "net/data_rectifier.h"
#include "net/liveness.h"
#include "net/order_guard.h"
#include "net/socket.h"
#include "net/trade_code.h"

namespace fc {

class DataCache;
class DataDispatcherBehavior;
class RspTrade;

// A screen or provider that receives quotes from the hub.
class DataReceiver {
public:
    virtual ~DataReceiver() = default;
    // Latest-quote mode: the latest quote of a subscribed code, at most once per batch per code.
    virtual void didReceiveQuote(const RspQuote&) {}
    // Batch mode: every quote of one subscribed code since the last batch, oldest first.
    virtual void didReceiveQuotes(const std::vector<RspQuote>&) {}
};

// A listener of trade messages.
class ResponseHandler {
public:
    virtual ~ResponseHandler() = default;
    virtual void handle(const std::shared_ptr<const RspTrade>& message) = 0;
    // The trade connection ended: answers still in parts will not be completed.
    virtual void tradeConnectionDidEnd() {}
};

// Holds a receiver or listener weakly. Entries are told apart by the object's owner (its
// shared_ptr control block), which stays reserved while an entry refers to it: wrapping the same
// object twice gives equal entries, an entry keeps its identity after its object is gone, and a
// new object never equals the entry of a released one, even at the same address.
template <class T>
class WeakRef {
public:
    explicit WeakRef(std::weak_ptr<T> value) : value_(std::move(value)) {}

    std::shared_ptr<T> lock() const { return value_.lock(); }
    bool expired() const { return value_.expired(); }

    friend bool operator<(const WeakRef& a, const WeakRef& b) {
        return a.value_.owner_before(b.value_);
    }
    friend bool operator==(const WeakRef& a, const WeakRef& b) { return !(a < b) && !(b < a); }

private:
    std::weak_ptr<T> value_;
};

// The hub through which screens and providers receive live data. Quote receivers subscribe to
// contract codes, for the latest quote of each code or for every quote in batches; the hub sends
// subscribe and unsubscribe messages on the market socket when the set of wanted codes changes,
// passes every pushed quote through the batcher and hands the batches to the receivers of each
// code. Trade listeners register for trade codes and get the messages of their codes. Receivers
// and listeners are held weakly. Main loop only.
class DataDispatcher : public SocketDelegate, public DataRectifierDelegate {
public:
    // A hub on `market` (whose delegate it becomes) that also starts and stops `trade`; it
    // receives the messages of `trade` and writes every pushed quote into `cache`.
    DataDispatcher(Socket& market, Socket& trade, platform::MainLoop& loop, DataCache& cache);
    ~DataDispatcher() override;
    DataDispatcher(const DataDispatcher&) = delete;
    DataDispatcher& operator=(const DataDispatcher&) = delete;

    // Registers `receiver` for `codes` (realtime: batch mode) and subscribes at the server what is
    // needed: in latest-quote mode every given code, in batch mode the codes nobody wanted yet.
    void subscribe(const std::shared_ptr<DataReceiver>& receiver,
                   const std::vector<std::string>& codes, bool realtime);
    // Removes `receiver` for `codes` (none: all its codes) and unsubscribes at the server the
    // codes nobody wants any more. Takes a weak reference, so a receiver may call it from its
    // destructor with weak_from_this().
    void unsubscribe(const std::weak_ptr<DataReceiver>& receiver,
                     const std::optional<std::vector<std::string>>& codes = std::nullopt);
    // Forgets every quote receiver and unsubscribes every code. Trade listeners stay.
    void unsubscribeAll();
    // Connects the market socket if needed and sends one subscribe message for `codes`.
    void sendSubscribe(const std::set<std::string>& codes);

    // Registers `listener` for the messages of `code`. Listeners are never removed; those whose
    // object is gone are skipped and forgotten.
    void addResponseHandler(TradeCode code, const std::shared_ptr<ResponseHandler>& listener);

    // SocketDelegate: on connect every wanted code is subscribed again.
    void socketDidConnect(Socket& socket) override;
    void socketDidReceive(Socket& socket, RspMessage& message) override;
    // The kept quotes stop being live until fresh ones come.
    void socketConnectionLost(Socket& socket) override;

    // DataRectifierDelegate.
    void didFlushQuote(const RspQuote& quote) override { dispatchQuote(quote); }
    void didFlushQuotes(const std::vector<RspQuote>& quotes) override {
        dispatchRealtimeQuotes(quotes);
    }

    void dispatchQuote(const RspQuote& quote);
    void dispatchRealtimeQuotes(const std::vector<RspQuote>& quotes);
    void dispatchTradeResponse(const std::shared_ptr<const RspTrade>& message);
    // Tells every trade listener that the trade connection ended.
    void tradeConnectionDidEnd();

    DataRectifier& rectifier() { return rectifier_; }
    // Whether the figures of each link are live; every screen greys its figures by it.
    Liveness& liveness() { return liveness_; }
    // The guard every order on the trade socket passes (trade/order_request.h): it hears each
    // answer and the end of the trade connection here.
    OrderGuard& orderGuard() { return orderGuard_; }
    DataDispatcherBehavior& behavior() { return *behavior_; }
    Socket& client() { return client_; }

    // The codes wanted in either mode (the keys of both maps).
    std::set<std::string> wantedCodes() const;

private:
    using ReceiverRef = WeakRef<DataReceiver>;
    using HandlerRef = WeakRef<ResponseHandler>;
    using ReceiverSet = std::set<ReceiverRef>;

    // Calls `deliver` with each live receiver of `code` in `subscriptions`.
    template <class Deliver>
    void deliverTo(std::unordered_map<std::string, ReceiverSet>& subscriptions,
                   const std::string& code, const Deliver& deliver);

    Socket& client_;
    Socket& trade_;
    DataRectifier rectifier_;
    Liveness liveness_;
    OrderGuard orderGuard_;
    std::unique_ptr<DataDispatcherBehavior> behavior_;
    std::unordered_map<std::string, ReceiverSet> subscribeInfo_;  // latest-quote receivers
    std::map<ReceiverRef, std::set<std::string>> quoteInfo_;      // each receiver's codes
    std::unordered_map<std::string, ReceiverSet> realtimeSubs_;   // batch receivers
    std::unordered_map<TradeCode, std::set<HandlerRef>> rspFans_;
    std::vector<std::shared_ptr<DataReceiver>> scratch_;  // reused by the dispatch of quotes
};

}  // namespace fc
