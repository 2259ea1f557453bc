/*
 * Turns the platform watcher's reports into two atomic flags and an event. `startListening` gives
 * the shared watcher a callback that leads to `report`, which stores the flags before it emits, so
 * whoever handles the event reads the new values.
 */
#include "net/network_monitor.h"

#include <string>

#include "base/app_events.h"
#include "log/log.h"

namespace fc {

NetworkMonitor::~NetworkMonitor() {
    // The callback captures a bare `this`, so listening ends before the object goes.
    if (listening_) stopListening();
}

void NetworkMonitor::startListening() {
    listening_ = true;
    platform::Reachability::shared().startListening(
        [this](platform::ReachabilityStatus status) { report(status); });
}

void NetworkMonitor::stopListening() {
    listening_ = false;
    platform::Reachability::shared().stopListening();
}

void NetworkMonitor::report(platform::ReachabilityStatus status) {
    using platform::ReachabilityStatus;
    bool reachable;
    switch (status) {
        case ReachabilityStatus::reachableEthernetOrWiFi:
        case ReachabilityStatus::reachableCellular:
            Log::info("Network realchable(" + std::string(platform::connectionKindText(status)) +
                      ")");
            reachable = true;
            break;
        case ReachabilityStatus::notReachable:
            Log::warn("Network not realchable");
            reachable = false;
            break;
        default:
            return;
    }
    // The old value is saved before it is overwritten: reachable, then not reachable, leaves true
    // here and false below. Two equal reports in a row make the flags equal.
    oldReachable_.store(isReachable(), std::memory_order_release);
    isReachable_.store(reachable, std::memory_order_release);
    if (events_) events_->networkState.emit();
}

void NetworkMonitor::reset() {
    oldReachable_.store(true);
    isReachable_.store(true);
}

}  // namespace fc
