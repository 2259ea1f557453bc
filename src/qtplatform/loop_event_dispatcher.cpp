#include "qtplatform/loop_event_dispatcher.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qcoreevent.h>
#include <QtCore/qsocketnotifier.h>
#include <QtCore/qthread.h>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <chrono>
#include <unordered_map>

#include "platform/asio_timer.h"
#include "platform/main_loop.h"

namespace platform {

namespace {

// At most this many ready handlers run per processEvents call, so that a Qt loop that asks
// for events in a tight loop still gets back control.
constexpr int kHandlersPerCall = 64;

std::size_t notifierIndex(QSocketNotifier::Type type) {
    switch (type) {
        case QSocketNotifier::Read:
            return 0;
        case QSocketNotifier::Write:
            return 1;
        case QSocketNotifier::Exception:
            return 2;
    }
    return 0;
}

boost::asio::posix::descriptor_base::wait_type waitType(std::size_t index) {
    using Base = boost::asio::posix::descriptor_base;
    return index == 0 ? Base::wait_read : index == 1 ? Base::wait_write : Base::wait_error;
}

// Whether `fd` is ready now for the kind of notifier `index`. The reactor reports edges, Qt's
// notifiers are level-triggered: this check turns one into the other.
bool readyNow(int fd, std::size_t index) {
    pollfd p{};
    p.fd = fd;
    p.events = index == 0 ? POLLIN : index == 1 ? POLLOUT : POLLPRI;
    if (::poll(&p, 1, 0) <= 0) return false;
    const short hangUp = index == 2 ? 0 : static_cast<short>(POLLERR | POLLHUP);
    return (p.revents & (p.events | hangUp)) != 0;
}

}  // namespace

struct LoopEventDispatcher::Impl : std::enable_shared_from_this<LoopEventDispatcher::Impl> {
    struct TimerEntry {
        TimerEntry(boost::asio::io_context& context, int id, qint64 interval, Qt::TimerType type,
                   QObject* object)
            : id(id), interval(interval), type(type), object(object), timer(context) {}
        int id;
        qint64 interval;
        Qt::TimerType type;
        QObject* object;
        AsioTimer timer;
        Clock::time_point due;
        bool delivering = false;
    };

    // One descriptor per file descriptor, shared by its read, write and exception notifiers.
    // The file descriptor belongs to Qt: it is released, never closed.
    struct Watch {
        explicit Watch(boost::asio::io_context& context) : descriptor(context) {}
        ~Watch() { stop(); }
        // Ends the pending waits (their handlers hold this watch) and lets go of the descriptor.
        void stop() {
            if (!descriptor.is_open()) return;
            boost::system::error_code ignored;
            descriptor.cancel(ignored);
            descriptor.release();
        }
        boost::asio::posix::stream_descriptor descriptor;
        std::array<QSocketNotifier*, 3> notifiers{};
        std::array<bool, 3> waiting{};
    };

    Impl(LoopEventDispatcher& self, MainLoop& loop)
        : self(self), context(loop.context()), guard(boost::asio::make_work_guard(context)) {}

    ~Impl() {
        timers.clear();
        for (auto& [fd, w] : watches) w->stop();
        watches.clear();
    }

    LoopEventDispatcher& self;
    boost::asio::io_context& context;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard;
    std::atomic<bool> pumpQueued{false};
    std::atomic<bool> interrupted{false};
    bool platformChecked = false;
    std::unique_ptr<QAbstractEventDispatcher> platformDispatcher;
    std::unordered_map<int, std::shared_ptr<TimerEntry>> timers;
    std::unordered_map<int, std::shared_ptr<Watch>> watches;

    std::weak_ptr<Impl> life() { return weak_from_this(); }

    // Posted events, deferred deletes outside a Qt loop, and the window system's events.
    void pump() {
        emit self.awake();
        QCoreApplication::sendPostedEvents();
        // deleteLater waits for the end of the Qt loop that requested it; with no Qt loop
        // running (tests drive the io_context directly) nothing else would ever send them.
        if (QThread::currentThread()->loopLevel() == 0) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        pumpPlatform();
    }

    // The platform plugin delivers X events (and the offscreen plugin its window events) only
    // from a dispatcher of its own; it is made once the application exists, never installed,
    // and run without waiting.
    void pumpPlatform() {
        if (!platformChecked) {
            if (QGuiApplicationPrivate::platformIntegration() == nullptr) return;
            platformChecked = true;
            platformDispatcher.reset(
                QGuiApplicationPrivate::platformIntegration()->createEventDispatcher());
        }
        if (platformDispatcher) platformDispatcher->processEvents(QEventLoop::AllEvents);
    }

    void queuePump() {
        if (pumpQueued.exchange(true)) return;
        boost::asio::post(context, [weak = life()] {
            auto impl = weak.lock();
            if (!impl) return;
            impl->pumpQueued.store(false);
            impl->pump();
        });
    }

    void arm(const std::shared_ptr<TimerEntry>& entry) {
        entry->timer.expires_at(entry->due);
        entry->timer.async_wait([weak = life(), entry = std::weak_ptr<TimerEntry>(entry)](
                                    const boost::system::error_code& error) {
            if (error) return;
            auto impl = weak.lock();
            auto e = entry.lock();
            if (impl && e) impl->fire(e);
        });
    }

    void fire(std::shared_ptr<TimerEntry> entry) {
        const auto interval = std::chrono::milliseconds(entry->interval);
        const auto now = Clock::now();
        entry->due += interval;
        if (entry->due < now) entry->due = now + interval;
        arm(entry);                     // before delivering, so the receiver may kill or restart it
        if (entry->delivering) return;  // still handling the previous one in a nested loop
        entry->delivering = true;
        QTimerEvent event(entry->id);
        QCoreApplication::sendEvent(entry->object, &event);
        entry->delivering = false;
    }

    void watch(int fd, const std::shared_ptr<Watch>& w, std::size_t index) {
        if (w->waiting[index] || w->notifiers[index] == nullptr) return;
        w->waiting[index] = true;
        auto done = [weak = life(), fd, w, index](const boost::system::error_code& error) {
            w->waiting[index] = false;
            auto impl = weak.lock();
            if (!impl || error == boost::asio::error::operation_aborted) return;
            impl->activate(fd, w, index);
        };
        if (readyNow(fd, index)) {
            boost::asio::post(context, [done] { done({}); });
        } else {
            w->descriptor.async_wait(waitType(index), std::move(done));
        }
    }

    void activate(int fd, const std::shared_ptr<Watch>& w, std::size_t index) {
        auto it = watches.find(fd);
        if (it == watches.end() || it->second != w) return;
        QSocketNotifier* notifier = w->notifiers[index];
        if (notifier == nullptr) return;
        if (readyNow(fd, index)) {  // the edge may be stale: the data may be gone already
            QEvent event(QEvent::SockAct);
            QCoreApplication::sendEvent(notifier, &event);
        }
        it = watches.find(fd);
        if (it != watches.end() && it->second == w) watch(fd, w, index);
    }
};

LoopEventDispatcher::LoopEventDispatcher(MainLoop& loop)
    : impl_(std::make_shared<Impl>(*this, loop)) {}

LoopEventDispatcher::~LoopEventDispatcher() = default;

LoopEventDispatcher* LoopEventDispatcher::install(MainLoop& loop) {
    auto* dispatcher = new LoopEventDispatcher(loop);
    QCoreApplication::setEventDispatcher(dispatcher);  // Qt owns it from here
    return dispatcher;
}

bool LoopEventDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags) {
    Impl& d = *impl_;
    d.interrupted.store(false);
    auto keep = impl_;
    if (d.context.stopped()) {
        // MainLoop::stop while a Qt loop runs ends that loop the way Qt ends it.
        d.context.restart();
        QCoreApplication::exit(0);
        return false;
    }
    d.pump();
    bool handled = false;
    for (int i = 0; i < kHandlersPerCall && !d.interrupted.load(); ++i) {
        if (d.context.poll_one() == 0) break;
        handled = true;
    }
    if (!handled && (flags & QEventLoop::WaitForMoreEvents) && !d.interrupted.load()) {
        emit aboutToBlock();
        handled = d.context.run_one() > 0;
    }
    return handled;
}

void LoopEventDispatcher::registerSocketNotifier(QSocketNotifier* notifier) {
    const int fd = static_cast<int>(notifier->socket());
    auto& w = impl_->watches[fd];
    if (!w) {
        w = std::make_shared<Impl::Watch>(impl_->context);
        boost::system::error_code error;
        w->descriptor.assign(fd, error);
        if (error) {
            qWarning("socket notifier on %d: %s", fd, error.message().c_str());
            impl_->watches.erase(fd);
            return;
        }
    }
    const std::size_t index = notifierIndex(notifier->type());
    w->notifiers[index] = notifier;
    impl_->watch(fd, w, index);
}

void LoopEventDispatcher::unregisterSocketNotifier(QSocketNotifier* notifier) {
    const int fd = static_cast<int>(notifier->socket());
    auto it = impl_->watches.find(fd);
    if (it == impl_->watches.end()) return;
    auto& slot = it->second->notifiers[notifierIndex(notifier->type())];
    if (slot == notifier) slot = nullptr;
    const auto& all = it->second->notifiers;
    if (std::all_of(all.begin(), all.end(), [](QSocketNotifier* n) { return n == nullptr; })) {
        it->second->stop();
        impl_->watches.erase(it);
    }
}

void LoopEventDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                                        QObject* object) {
    auto entry = std::make_shared<Impl::TimerEntry>(
        impl_->context, timerId, std::max<qint64>(interval, 0), timerType, object);
    entry->due = Clock::now() + std::chrono::milliseconds(entry->interval);
    impl_->timers[timerId] = entry;
    impl_->arm(entry);
}

bool LoopEventDispatcher::unregisterTimer(int timerId) {
    return impl_->timers.erase(timerId) > 0;
}

bool LoopEventDispatcher::unregisterTimers(QObject* object) {
    bool any = false;
    for (auto it = impl_->timers.begin(); it != impl_->timers.end();) {
        if (it->second->object == object) {
            it = impl_->timers.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    return any;
}

QList<QAbstractEventDispatcher::TimerInfo> LoopEventDispatcher::registeredTimers(
    QObject* object) const {
    QList<TimerInfo> list;
    for (const auto& [id, entry] : impl_->timers) {
        if (entry->object == object)
            list.append(TimerInfo(id, static_cast<int>(entry->interval), entry->type));
    }
    return list;
}

int LoopEventDispatcher::remainingTime(int timerId) {
    auto it = impl_->timers.find(timerId);
    if (it == impl_->timers.end()) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(it->second->due - Clock::now());
    return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

void LoopEventDispatcher::wakeUp() {
    impl_->queuePump();
}

void LoopEventDispatcher::interrupt() {
    impl_->interrupted.store(true);
    boost::asio::post(impl_->context, [] {});  // ends a wait in run_one
}

void LoopEventDispatcher::closingDown() {
    impl_->platformDispatcher.reset();
}

}  // namespace platform
