/*
 * Starts and stops the connections as the app changes activity and the network comes and goes, and
 * chooses which server Reachability watches while a link is down. App and network events lead to
 * startDispatcher or stopDispatcher; socket state changes and activity changes lead to
 * updateServerWatch, which works everything out afresh from the current state. registerObservers
 * and followAppEvents must have been called for these events to arrive.
 */
#include "net/data_dispatcher_behavior.h"

#include <chrono>

#include "base/app_events.h"
#include "log/log.h"
#include "model/env.h"
#include "net/data_dispatcher.h"
#include "net/net_target.h"
#include "net/network_monitor.h"
#include "net/service_links.h"
#include "net/session_events.h"
#include "net/socket.h"

namespace fc {

DataDispatcherBehavior::DataDispatcherBehavior(Socket& market, Socket& trade,
                                               platform::MainLoop& loop)
    : market_(market), trade_(trade), delayItem_(loop) {}

DataDispatcherBehavior::~DataDispatcherBehavior() {
    // Reachability is shared, so the watch is ended only if this object began it.
    if (watchingServer_) platform::Reachability::shared().stopWatchingServer();
}

void DataDispatcherBehavior::registerObservers() {
    socketObserver_ =
        Socket::stateChanges().connect([this](const SocketStateNoti&) { updateServerWatch(); });
}

void DataDispatcherBehavior::followAppEvents(AppEvents& events) {
    resignObserver_ = events.appWillResignActive.connect([this] { willResignActive(); });
    activeObserver_ = events.appDidBecomeActive.connect([this] { didBecomeActive(); });
    networkObserver_ = events.networkState.connect([this] { networkReachable(); });
}

void DataDispatcherBehavior::updateServerWatch() {
    // A socket is down when it was up once in this run and is now disconnected; one that never
    // connected is still to be started by its own triggers.
    if (market_.isConnected()) marketWasUp_ = true;
    if (trade_.isConnected()) tradeWasUp_ = true;
    auto isDown = [](const Socket& s) { return s.state() == SocketState::disconnected; };
    std::string url;
    if (isAppActive_ && Env::account()) {
        // One server is watched at a time and the market link comes first. With both down, the
        // trade server gets its turn at a later update, once the market socket is no longer
        // disconnected.
        if (marketWasUp_ && !needsRelogin() && isDown(market_)) {
            url = market_.url();
        } else if (tradeWasUp_ && Env::isLoggedIn() && isDown(trade_)) {
            url = trade_.url();
        }
    }
    // No URL, or one that does not parse, leaves no target and ends a running watch.
    auto target = url.empty() ? std::nullopt : parseNetTarget(url, UrlFamily::webSocket);
    auto& reachability = platform::Reachability::shared();
    if (target) {
        reachability.watchServer(target->host, target->port);
        watchingServer_ = true;
    } else if (watchingServer_) {
        reachability.stopWatchingServer();
        watchingServer_ = false;
    }
}

void DataDispatcherBehavior::willResignActive() {
    Log::info("App - willResignActive");
    isAppActive_ = false;
    updateServerWatch();
    const auto delay = std::chrono::duration_cast<platform::Clock::duration>(
        std::chrono::duration<double>(delayForClose));
    // The stop waits so that a brief switch away keeps the connections: didBecomeActive cancels it
    // if the app returns in time.
    delayItem_.start(delay, [this] { stopDispatcher(false); });
}

void DataDispatcherBehavior::didBecomeActive() {
    Log::info("App - didBecomeActive");
    isAppActive_ = true;
    // Cancelled before starting, or the pending stop would close the links just brought up.
    delayItem_.cancel();
    if (networkMonitor().isReachable()) startDispatcher();
    updateServerWatch();
}

void DataDispatcherBehavior::networkReachable() {
    const auto& monitor = networkMonitor();
    const bool old = monitor.oldReachable();
    const bool now = monitor.isReachable();
    // Only changes count: unreachable to reachable starts the links if the app is active,
    // reachable to unreachable stops them by force, and an unchanged state does nothing.
    if (!old) {
        if (now && isAppActive_) startDispatcher();
        return;
    }
    if (!now) stopDispatcher(true);
}

void DataDispatcherBehavior::stopDispatcher(bool force) {
    Log::info("DataDispatcherBehavior.stopDispatcher");
    if (dispatcher_) dispatcher_->rectifier().stop();
    market_.disconnect(force);
    trade_.disconnect(force);
}

void DataDispatcherBehavior::startDispatcher() {
    Log::info("DataDispatcherBehavior.startDispatcher");
    if (dispatcher_) dispatcher_->rectifier().start();
    // A market socket already connected or connecting is left alone, so repeated starts do not
    // disturb it.
    if (Env::account() && !needsRelogin() && !market_.isConnected() && !market_.isConnecting()) {
        market_.tryReconnect();
    }
    reconnectTradeSocketIfNeeded(trade_);
}

}  // namespace fc
