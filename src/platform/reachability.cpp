/*
 * Works out whether the network counts as reachable and tells one listener when that changes. Two
 * sources feed the status: the interface list, read afresh on each look or replaced by an
 * override, and a flag set from TCP probes of a watched server. The repeating timer, a new
 * override and a change of that flag all lead to Impl::report, which drops a status equal to the
 * last one reported unless told otherwise. A queued report or a probe's answer holds Impl weakly
 * and carries a generation number, so one from before stopListening does nothing.
 */
#include "platform/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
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

namespace {

// One TCP connection attempt to a server, given up after a few seconds; `done` gets whether it
// connected. The connection is closed at once.
struct ServerProbe : std::enable_shared_from_this<ServerProbe> {
    using Tcp = boost::asio::ip::tcp;
    static constexpr auto kTimeLimit = std::chrono::seconds(5);

    ServerProbe(boost::asio::io_context& ioc, std::function<void(bool)> done)
        : resolver(ioc), socket(ioc), deadline(ioc), done(std::move(done)) {}

    // Must be called on a probe owned by a shared_ptr, because each pending handler keeps the
    // probe alive through `self`. The deadline is armed first, so its 5 seconds cover the name
    // lookup and the connecting together.
    void start(const std::string& host, const std::string& port) {
        auto self = shared_from_this();
        deadline.expires_after(kTimeLimit);
        deadline.async_wait([self](boost::system::error_code ec) {
            if (!ec) self->finish(false);
        });
        resolver.async_resolve(
            host, port, [self](boost::system::error_code ec, Tcp::resolver::results_type results) {
                if (ec) return self->finish(false);
                boost::asio::async_connect(self->socket, results,
                                           [self](boost::system::error_code ec,
                                                  const Tcp::endpoint&) { self->finish(!ec); });
            });
    }
    // Ends the probe without an answer: with `finished` set first, the handlers that close()
    // aborts cannot call `done`.
    void cancel() {
        finished = true;
        close();
    }

    // The deadline, the lookup and the connection all end here, and the first to arrive decides;
    // later ones, including those aborted by close(), find `finished` set.
    void finish(bool connected) {
        if (finished) return;
        finished = true;
        close();
        auto d = std::move(done);
        if (d) d(connected);
    }
    void close() {
        boost::system::error_code ignored;
        deadline.cancel();
        resolver.cancel();
        socket.close(ignored);
    }

    Tcp::resolver resolver;
    Tcp::socket socket;
    boost::asio::steady_timer deadline;
    std::function<void(bool)> done;
    bool finished = false;
};

}  // namespace

struct Reachability::Impl {
    mutable std::mutex mutex;
    std::optional<ReachabilityStatus> override;  // guarded by mutex
    std::atomic<bool> serverDown{false};         // written on the main loop
    // Used on the main loop only.
    Listener listener;
    std::optional<ReachabilityStatus> lastReported;
    std::unique_ptr<Timer> timer;
    std::uint64_t generation = 0;  // a report queued before stopListening must not run
    // The watched server and its probes.
    std::optional<std::pair<std::string, std::string>> server;
    Timer probeTimer;
    Clock::duration nextProbeDelay = kFirstProbeDelay;
    std::shared_ptr<ServerProbe> probe;

    std::optional<ReachabilityStatus> currentOverride() const {
        std::lock_guard lock(mutex);
        return override;
    }
    ReachabilityStatus status() const {
        const auto o = currentOverride();
        const auto s = o ? *o : probeInterfaces();
        // A server that is down overrules an override or an interface that says reachable, but
        // unknown stays unknown.
        if (serverDown.load() && s != ReachabilityStatus::unknown)
            return ReachabilityStatus::notReachable;
        return s;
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

namespace {

void scheduleProbe(const std::shared_ptr<Reachability::Impl>& impl);

// A probe's answer: the server counts as down until one connects; a change is reported.
void probeAnswered(const std::shared_ptr<Reachability::Impl>& impl, bool connected) {
    // Cleared first, because runProbe does nothing while a probe is still set.
    impl->probe.reset();
    const bool wasDown = impl->serverDown.exchange(!connected);
    // Nothing changed, for example a failure (connected false) while the flag was already true, so
    // no report is queued; probing goes on either way.
    if (wasDown == !connected) {
        scheduleProbe(impl);
        return;
    }
    queueReport(impl, false);
    scheduleProbe(impl);
}

void runProbe(const std::shared_ptr<Reachability::Impl>& impl) {
    if (!impl->server || !impl->listener || impl->probe) return;
    std::weak_ptr<Reachability::Impl> weak = impl;
    const auto generation = impl->generation;
    impl->probe = std::make_shared<ServerProbe>(
        MainLoop::shared().context(), [weak, generation](bool connected) {
            // Answers on the main loop, where the probe ran.
            auto impl = weak.lock();
            if (!impl || impl->generation != generation || !impl->probe) return;
            probeAnswered(impl, connected);
        });
    impl->probe->start(impl->server->first, impl->server->second);
}

void scheduleProbe(const std::shared_ptr<Reachability::Impl>& impl) {
    if (!impl->server || !impl->listener) return;
    std::weak_ptr<Reachability::Impl> weak = impl;
    impl->probeTimer.start(impl->nextProbeDelay, [weak] {
        if (auto impl = weak.lock()) runProbe(impl);
    });
    // A delay of 8 s doubles to 16 and is cut to 10. A probe that connects does not shorten the
    // delay again; only a new server or a new startListening does.
    impl->nextProbeDelay = std::min(impl->nextProbeDelay * 2, Reachability::kLongestProbeDelay);
}

// Stops both stages, the wait for the next probe and a probe under way. The probe's handlers may
// still hold it after the reset, so it is cancelled first to keep it from answering.
void cancelProbe(Reachability::Impl& impl) {
    impl.probeTimer.cancel();
    if (impl.probe) impl.probe->cancel();
    impl.probe.reset();
}

}  // namespace

void Reachability::watchServer(std::string host, std::string port) {
    auto target = std::make_pair(std::move(host), std::move(port));
    if (impl_->server == target) return;
    cancelProbe(*impl_);
    impl_->server = std::move(target);
    impl_->nextProbeDelay = kFirstProbeDelay;
    // Arms nothing while no listener is set; startListening then schedules the first probe.
    scheduleProbe(impl_);
}

void Reachability::stopWatchingServer() {
    cancelProbe(*impl_);
    impl_->server.reset();
    // Reported only when the flag was up and the status now differs from the last one reported.
    if (impl_->serverDown.exchange(false)) queueReport(impl_, false);
}

bool Reachability::isWatchingServer() const {
    return impl_->server.has_value();
}

bool Reachability::isServerDown() const {
    return impl_->serverDown.load();
}

void Reachability::startListening(Listener listener, Clock::duration interval) {
    // Comes first, because it raises the generation that the report queued below captures, and it
    // ends the former timer and probe.
    stopListening();
    impl_->listener = std::move(listener);
    impl_->lastReported.reset();
    impl_->timer = std::make_unique<Timer>();
    std::weak_ptr<Impl> weak = impl_;
    impl_->timer->startRepeating(interval, [weak] {
        if (auto impl = weak.lock()) impl->report(false);
    });
    queueReport(impl_, true);
    impl_->nextProbeDelay = kFirstProbeDelay;
    scheduleProbe(impl_);
}

// The watched server is kept, so a later startListening resumes probing it.
void Reachability::stopListening() {
    ++impl_->generation;
    impl_->timer.reset();
    impl_->listener = nullptr;
    cancelProbe(*impl_);
    impl_->serverDown = false;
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

// Stops at the first interface that fits and does not look at the kind of link, so it answers
// reachableEthernetOrWiFi for whichever it finds; reachableCellular can come only from an
// override.
ReachabilityStatus Reachability::probeInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return ReachabilityStatus::unknown;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        // An interface may have no address, in which case this pointer is null.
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
