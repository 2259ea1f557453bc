/*
 * Routes market quotes and trade messages to weakly held listeners. A pushed quote enters at
 * socketDidReceive, passes through the rectifier, and returns through its delegate calls to
 * dispatchQuote or dispatchRealtimeQuotes, which look up the receivers of its code. subscribeInfo_
 * and realtimeSubs_ map codes to receivers, one map for each mode, and their keys are what a
 * reconnect subscribes again. quoteInfo_ is the reverse index that lets unsubscribe find a
 * receiver's codes when none are given.
 */
#include "net/data_dispatcher.h"

#include <algorithm>

#include "log/log.h"
#include "model/data_cache.h"
#include "net/data_dispatcher_behavior.h"
#include "net/rsp_trade.h"
#include "platform/main_loop.h"

namespace fc {
namespace {

// The live entries of `set` into `out` (appended), forgetting those whose object is gone.
template <class T>
void collectLive(std::set<WeakRef<T>>& set, std::vector<std::shared_ptr<T>>& out) {
    for (auto it = set.begin(); it != set.end();) {
        if (auto live = it->lock()) {
            out.push_back(std::move(live));
            ++it;
        } else {
            // erase returns the next entry, so the iterator advances by itself in this branch.
            it = set.erase(it);
        }
    }
}

template <class Codes>
std::string joined(const Codes& codes) {
    // Commas stand only between codes: A and B give "A,B", and a single code stands alone.
    std::string out;
    for (const auto& code : codes) {
        if (!out.empty()) out += ',';
        out += code;
    }
    return out;
}

}  // namespace

DataDispatcher::DataDispatcher(Socket& market, Socket& trade, platform::MainLoop& loop,
                               DataCache& cache)
    : client_(market),
      trade_(trade),
      rectifier_(loop, cache),
      liveness_(market, trade, cache),
      behavior_(std::make_unique<DataDispatcherBehavior>(market, trade, loop)) {
    // The sockets, the rectifier and the behavior get this pointer in the body, when all members
    // are built. The observers are registered last, once the behavior knows its dispatcher.
    client_.setDelegate(this);
    trade_.setTradeDispatcher(this);
    rectifier_.setDelegate(this);
    behavior_->setDispatcher(this);
    behavior_->registerObservers();
}

DataDispatcher::~DataDispatcher() {
    // Another delegate may have taken over the market socket since; it is left in place.
    if (client_.delegate() == this) client_.setDelegate(nullptr);
    trade_.setTradeDispatcher(nullptr);
    rectifier_.setDelegate(nullptr);
}

void DataDispatcher::subscribe(const std::shared_ptr<DataReceiver>& receiver,
                               const std::vector<std::string>& codes, bool realtime) {
    platform::assertOnMainLoop();
    if (!receiver) return;
    const ReceiverRef ref(receiver);
    // The set sends a code listed twice only once.
    std::set<std::string> toSend(codes.begin(), codes.end());
    // This filter must run before the insertions below, otherwise every code would look already
    // wanted and nothing would be sent.
    if (realtime) {
        std::erase_if(toSend, [&](const std::string& code) {
            return subscribeInfo_.contains(code) || realtimeSubs_.contains(code);
        });
    }
    auto& target = realtime ? realtimeSubs_ : subscribeInfo_;
    for (const auto& code : codes) target[code].insert(ref);
    // Receivers that went away without unsubscribing leave no entry behind here.
    std::erase_if(quoteInfo_, [&](const auto& entry) { return entry.first.expired(); });
    // Codes of both modes go into one set for each receiver; the mode is not recorded here.
    quoteInfo_[ref].insert(codes.begin(), codes.end());
    // Called even when nothing is left to send, because sendSubscribe also brings up the market
    // connection.
    sendSubscribe(toSend);
}

void DataDispatcher::sendSubscribe(const std::set<std::string>& codes) {
    client_.connectIfNeeded();
    if (codes.empty()) return;
    // subscribe has put the codes in the maps by now, so socketDidConnect sends them again when a
    // connection comes up.
    client_.sendMessage(MsgType::sub, joined(codes));
}

void DataDispatcher::unsubscribe(const std::weak_ptr<DataReceiver>& receiver,
                                 const std::optional<std::vector<std::string>>& codes) {
    platform::assertOnMainLoop();
    const ReceiverRef ref(receiver);
    std::vector<std::string> toProcess;
    auto mine = quoteInfo_.find(ref);
    if (codes) {
        if (mine != quoteInfo_.end()) {
            for (const auto& code : *codes) mine->second.erase(code);
        }
        toProcess = *codes;
    } else if (mine != quoteInfo_.end()) {
        // The codes are copied out before the erase destroys the set that holds them.
        toProcess.assign(mine->second.begin(), mine->second.end());
        quoteInfo_.erase(mine);
    }

    auto dropFrom = [&](ReceiverSet& set) {
        // Expired entries go too, so a receiver that vanished without unsubscribing cannot keep a
        // code subscribed.
        std::erase_if(set, [&](const ReceiverRef& r) { return r.expired() || r == ref; });
    };
    std::set<std::string> toUnsubscribe;
    for (const auto& code : toProcess) {
        // The receiver leaves both modes, and a code is unsubscribed at the server only when
        // neither map still has a receiver for it. If the last latest-quote receiver goes while a
        // batch receiver remains, the code leaves subscribeInfo_, the continue below skips it and
        // no message is sent.
        bool wantedLatest = false;
        if (auto it = subscribeInfo_.find(code); it != subscribeInfo_.end()) {
            dropFrom(it->second);
            if (!it->second.empty()) {
                wantedLatest = true;
            } else {
                subscribeInfo_.erase(it);
            }
        }
        if (auto it = realtimeSubs_.find(code); it != realtimeSubs_.end()) {
            dropFrom(it->second);
            if (!it->second.empty()) continue;
            realtimeSubs_.erase(it);
        }
        if (!wantedLatest) toUnsubscribe.insert(code);
    }
    if (!toUnsubscribe.empty()) client_.sendMessage(MsgType::unsub, joined(toUnsubscribe));
}

std::set<std::string> DataDispatcher::wantedCodes() const {
    std::set<std::string> all;
    for (const auto& [code, set] : subscribeInfo_) all.insert(code);
    for (const auto& [code, set] : realtimeSubs_) all.insert(code);
    return all;
}

void DataDispatcher::unsubscribeAll() {
    platform::assertOnMainLoop();
    // Collected before the maps are cleared, since the message needs their keys.
    const auto all = wantedCodes();
    subscribeInfo_.clear();
    quoteInfo_.clear();
    realtimeSubs_.clear();
    if (!all.empty()) client_.sendMessage(MsgType::unsub, joined(all));
}

void DataDispatcher::addResponseHandler(TradeCode code,
                                        const std::shared_ptr<ResponseHandler>& listener) {
    platform::assertOnMainLoop();
    if (!listener) return;
    auto& set = rspFans_[code];
    std::erase_if(set, [](const HandlerRef& r) { return r.expired(); });
    // Registering the same listener twice for a code keeps one entry, so it is called once per
    // message.
    set.insert(HandlerRef(listener));
}

void DataDispatcher::socketDidConnect(Socket&) {
    rectifier_.cache().marketConnectionBack();
    liveness_.marketConnected();
    // The rectifier is started before the codes are sent, ready for the quotes they bring.
    rectifier_.start();
    const auto all = wantedCodes();
    if (!all.empty()) sendSubscribe(all);
}

void DataDispatcher::socketConnectionLost(Socket&) {
    rectifier_.cache().marketConnectionLost();
}

void DataDispatcher::socketDidReceive(Socket&, RspMessage& message) {
    // The data is given up to the rectifier, so the caller must not rely on message.data
    // afterwards.
    rectifier_.receive(std::move(message.data));
}

template <class Deliver>
void DataDispatcher::deliverTo(std::unordered_map<std::string, ReceiverSet>& subscriptions,
                               const std::string& code, const Deliver& deliver) {
    auto it = subscriptions.find(code);
    if (it == subscriptions.end()) return;
    // Receivers may subscribe or unsubscribe while they are called: call a copy of the set.
    auto live = std::move(scratch_);
    live.clear();
    collectLive(it->second, live);
    for (const auto& receiver : live) deliver(*receiver);
    // Releases the strong references before the vector is kept for reuse; otherwise receivers
    // would stay alive until a later dispatch.
    live.clear();
    scratch_ = std::move(live);
}

void DataDispatcher::dispatchQuote(const RspQuote& quote) {
    deliverTo(subscribeInfo_, quote.cd, [&](DataReceiver& r) { r.didReceiveQuote(quote); });
}

void DataDispatcher::dispatchRealtimeQuotes(const std::vector<RspQuote>& quotes) {
    // The first quote names the code for the whole batch, so an empty batch has to stop here.
    if (quotes.empty()) return;
    deliverTo(realtimeSubs_, quotes.front().cd,
              [&](DataReceiver& r) { r.didReceiveQuotes(quotes); });
}

void DataDispatcher::dispatchTradeResponse(const std::shared_ptr<const RspTrade>& message) {
    platform::assertOnMainLoop();
    const auto code = message->code();
    if (!code) {
        Log::warn(message->string());
        return;
    }
    // The guard hears the answer before the lookup, so it also counts when nobody listens to this
    // code.
    orderGuard_.answered(message->serialNum());
    auto it = rspFans_.find(*code);
    if (it == rspFans_.end()) return;
    // Listeners are called from a local list of strong references, so they stay alive and may
    // register others meanwhile.
    std::vector<std::shared_ptr<ResponseHandler>> live;
    collectLive(it->second, live);
    for (const auto& listener : live) listener->handle(message);
}

void DataDispatcher::tradeConnectionDidEnd() {
    platform::assertOnMainLoop();
    orderGuard_.connectionEnded();
    // Each listener once, also when it listens to several codes.
    std::vector<std::shared_ptr<ResponseHandler>> live;
    for (auto& [code, set] : rspFans_) collectLive(set, live);
    // unique drops only neighbours, so equal pointers are sorted together first. Listeners are
    // therefore called in pointer order, not in the order they registered.
    std::sort(live.begin(), live.end());
    live.erase(std::unique(live.begin(), live.end()), live.end());
    for (const auto& listener : live) listener->tradeConnectionDidEnd();
}

}  // namespace fc
