#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "base/signal.h"
#include "platform/main_loop.h"
#include "platform/timer.h"

namespace fc {

struct AppEvents;
class DataDispatcher;
class Socket;

// Decides when the live connections run: stops the batcher and closes both sockets 10 s after
// the app resigns active, or at once when the network is lost; starts them again when the app
// becomes active or the network comes back (NetworkMonitor). While the app is active and a
// socket that should be up lost its connection (the market socket with a chosen account, the
// trade socket with a logged-in user), the reachability watcher probes that socket's server, so
// a server that comes back counts as the network coming back. Owned by the hub; it hears of the
// app's lifecycle and the network from the app's events it is told to follow. Main loop only.
class DataDispatcherBehavior {
public:
    DataDispatcherBehavior(Socket& market, Socket& trade, platform::MainLoop& loop);
    ~DataDispatcherBehavior();
    DataDispatcherBehavior(const DataDispatcherBehavior&) = delete;
    DataDispatcherBehavior& operator=(const DataDispatcherBehavior&) = delete;

    // The hub whose batcher it stops and starts; it owns the behaviour.
    void setDispatcher(DataDispatcher* dispatcher) { dispatcher_ = dispatcher; }

    // Follows the sockets' states; called once by the hub.
    void registerObservers();
    // Follows the app's lifecycle and the network state announced on `events`, in place of the
    // events it followed before; whoever holds the hub and the app's events calls it once both
    // are made.
    void followAppEvents(AppEvents& events);

    void willResignActive();
    void didBecomeActive();
    void networkReachable();
    void stopDispatcher(bool force);
    void startDispatcher();

    // Asks the reachability watcher to probe the server of a socket that is down, or to stop.
    void updateServerWatch();

    bool isAppActive() const { return isAppActive_; }
    bool isStopPending() const { return delayItem_.isActive(); }

    double delayForClose = 10.0;  // seconds between resigning active and the stop

private:
    Socket& market_;
    Socket& trade_;
    DataDispatcher* dispatcher_ = nullptr;
    platform::Timer delayItem_;
    bool isAppActive_ = true;
    Connection resignObserver_;
    Connection activeObserver_;
    Connection networkObserver_;
    Connection socketObserver_;
    bool watchingServer_ = false;
    bool marketWasUp_ = false;
    bool tradeWasUp_ = false;
};

}  // namespace fc
