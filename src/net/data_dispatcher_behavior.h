#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "base/signal.h"
#include "platform/main_loop.h"
#include "platform/timer.h"

namespace fc {

class DataDispatcher;
class Socket;

// Decides when the live connections run: stops the batcher and closes both sockets 10 s after
// the app resigns active, or at once when the network is lost; starts them again when the app
// becomes active or the network comes back (NetworkMonitor). Owned by the hub. Main loop only.
class DataDispatcherBehavior {
public:
    DataDispatcherBehavior(Socket& market, Socket& trade, platform::MainLoop& loop);
    ~DataDispatcherBehavior();
    DataDispatcherBehavior(const DataDispatcherBehavior&) = delete;
    DataDispatcherBehavior& operator=(const DataDispatcherBehavior&) = delete;

    // The hub whose batcher it stops and starts; it owns the behaviour.
    void setDispatcher(DataDispatcher* dispatcher) { dispatcher_ = dispatcher; }

    // Follows the app's lifecycle and the network state (AppEvents); called once by the hub.
    void registerObservers();

    void willResignActive();
    void didBecomeActive();
    void networkReachable();
    void stopDispatcher(bool force);
    void startDispatcher();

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
};

}  // namespace fc
