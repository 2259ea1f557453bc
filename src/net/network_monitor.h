#pragma once

#include <atomic>

#include "platform/reachability.h"

namespace fc {

struct AppEvents;

// Watches whether the network is reachable and emits networkState on the app's events on every
// report of reachable or not reachable, also when nothing changed. Both flags start true. The app
// context keeps the app's one, which the connection layer reads through its links
// (net/service_links.h). Reports arrive on the main loop; the flags may be read from any thread.
class NetworkMonitor {
public:
    // One that tells nobody of its reports.
    NetworkMonitor() = default;
    // Tells `events` (which outlive it) of its reports.
    explicit NetworkMonitor(AppEvents& events) : events_(&events) {}
    // Stops the watcher when this one started it.
    ~NetworkMonitor();
    NetworkMonitor(const NetworkMonitor&) = delete;
    NetworkMonitor& operator=(const NetworkMonitor&) = delete;

    // Starts the reachability watcher (platform::Reachability::shared()); called once at launch.
    void startListening();
    void stopListening();

    bool isReachable() const { return isReachable_.load(std::memory_order_acquire); }
    bool oldReachable() const { return oldReachable_.load(std::memory_order_acquire); }

    // The watcher's listener, on the main loop: reachable sets isReachable, not reachable
    // clears it (oldReachable keeps the value before), undetermined does nothing.
    void report(platform::ReachabilityStatus status);

    // Both flags back to true (tests).
    void reset();

private:
    AppEvents* events_ = nullptr;
    bool listening_ = false;
    std::atomic<bool> oldReachable_{true};
    std::atomic<bool> isReachable_{true};
};

}  // namespace fc
