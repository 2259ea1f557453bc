#include "platform/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <mutex>
#include <string>

#include "platform/main_loop.h"
#include "platform/timer.h"

namespace platform {

std::string_view connectionKindText(ReachabilityStatus status) {
    switch (status) {
        case ReachabilityStatus::reachableEthernetOrWiFi:
            return "ethernetOrWiFi";
        case ReachabilityStatus::reachableCellular:
            return "cellular";
        default:
            return {};
    }
}

struct Reachability::Impl {
    mutable std::mutex mutex;
    std::optional<ReachabilityStatus> override;  // guarded by mutex
    // Used on the main loop only.
    Listener listener;
    std::optional<ReachabilityStatus> lastReported;
    std::unique_ptr<Timer> timer;
    std::uint64_t generation = 0;  // a report queued before stopListening must not run

    std::optional<ReachabilityStatus> currentOverride() const {
        std::lock_guard lock(mutex);
        return override;
    }
    ReachabilityStatus status() const {
        if (auto o = currentOverride()) return *o;
        return probeInterfaces();
    }
    // On the main loop.
    void report(bool evenWhenUnchanged) {
        if (!listener) return;
        auto s = status();
        if (!evenWhenUnchanged && lastReported == s) return;
        lastReported = s;
        auto l = listener;  // the listener may stop listening
        l(s);
    }
};

Reachability& Reachability::shared() {
    static Reachability* r = new Reachability();  // lives for the whole process
    return *r;
}

Reachability::Reachability() : impl_(std::make_shared<Impl>()) {}
Reachability::~Reachability() = default;

namespace {

// Queues a report on the main loop unless listening stopped or restarted meanwhile.
void queueReport(const std::shared_ptr<Reachability::Impl>& impl, bool evenWhenUnchanged) {
    std::weak_ptr<Reachability::Impl> weak = impl;
    auto generation = impl->generation;
    MainLoop::shared().post([weak, generation, evenWhenUnchanged] {
        auto impl = weak.lock();
        if (!impl || impl->generation != generation) return;
        impl->report(evenWhenUnchanged);
    });
}

}  // namespace

void Reachability::startListening(Listener listener, Clock::duration interval) {
    stopListening();
    impl_->listener = std::move(listener);
    impl_->lastReported.reset();
    impl_->timer = std::make_unique<Timer>();
    std::weak_ptr<Impl> weak = impl_;
    impl_->timer->startRepeating(interval, [weak] {
        if (auto impl = weak.lock()) impl->report(false);
    });
    queueReport(impl_, true);
}

void Reachability::stopListening() {
    ++impl_->generation;
    impl_->timer.reset();
    impl_->listener = nullptr;
}

bool Reachability::isListening() const {
    return static_cast<bool>(impl_->listener);
}

ReachabilityStatus Reachability::status() const {
    return impl_->status();
}

void Reachability::setOverride(std::optional<ReachabilityStatus> status) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->override = status;
    }
    queueReport(impl_, true);
}

ReachabilityStatus Reachability::probeInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return ReachabilityStatus::unknown;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        if (!a->ifa_addr) continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = a->ifa_flags;
        if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
        up = true;
    }
    freeifaddrs(list);
    return up ? ReachabilityStatus::reachableEthernetOrWiFi : ReachabilityStatus::notReachable;
}

}  // namespace platform
