#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace platform {

// What the reachability watcher reports, as the HTTP client facility's watcher did.
enum class ReachabilityStatus {
    unknown,  // undetermined
    notReachable,
    reachableEthernetOrWiFi,  // reachable over a wired or wireless interface
    reachableCellular,        // reachable over a mobile-data interface
};

// The printed form of the connection kind of a reachable status ("ethernetOrWiFi", "cellular");
// empty for the others.
std::string_view connectionKindText(ReachabilityStatus status);

// Our stand-in for the platform's reachability watcher. On Linux the network counts as reachable
// when a non-loopback interface is up and running with an IPv4 or IPv6 address (getifaddrs); the
// interfaces are looked at again on a timer of the main loop. A test can switch the status with
// `setOverride`, which reports at once.
//
// A desktop learns of no network change when only the server went away and came back, so the
// watcher can also watch a server: while listening and asked to (a connection to that server is
// down), it tries a TCP connection to it, 1 s after the ask and then backing off (2, 4, 8 s, then
// every 10 s, as often as a socket tries again at most). While the server refuses or does not
// answer, the network counts as not reachable; the first probe that connects again makes it
// reachable, and the change is reported as any other.
class Reachability {
public:
    using Listener = std::function<void(ReachabilityStatus)>;

    static Reachability& shared();

    Reachability();
    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    // Starts watching: the listener gets the current status at once (queued on the main loop) and
    // then every status that differs from the last one reported, on the main loop. A second call
    // replaces the listener and reports again.
    void startListening(Listener listener, Clock::duration interval = std::chrono::seconds(2));
    void stopListening();
    bool isListening() const;

    // The status now: the override when one is set, otherwise what the interfaces say.
    ReachabilityStatus status() const;

    // Tests: a fixed status instead of the interfaces (nothing: back to the interfaces). When
    // listening, the new status is reported on the main loop, also when it equals the last one.
    void setOverride(std::optional<ReachabilityStatus> status);

    // What the interfaces say now.
    static ReachabilityStatus probeInterfaces();

    // Starts probing `host` at `port` (a number or a service name) unless that server is
    // already watched. Main loop only.
    void watchServer(std::string host, std::string port);
    // Stops probing; a server that was found down no longer counts (reported when that changes
    // the status). Main loop only.
    void stopWatchingServer();
    bool isWatchingServer() const;
    // Whether the last probe of the watched server failed.
    bool isServerDown() const;
    // The delays between probes: the first after `first`, each next one twice the last, at most
    // `longest`.
    static constexpr Clock::duration kFirstProbeDelay = std::chrono::seconds(1);
    static constexpr Clock::duration kLongestProbeDelay = std::chrono::seconds(10);

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform
