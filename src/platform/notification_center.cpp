/*
 * Delivers named notifications to registered handlers and ties each registration to the life of an
 * Observation. addObserver stores an entry and hands back its id with a plain pointer to the
 * centre, through which reset or the destructor removes the entry again. The centre must therefore
 * outlive its observations.
 */
#include "platform/notification_center.h"

#include <algorithm>
#include <utility>

#include "platform/main_loop.h"

namespace platform {

// The moved-from observation no longer removes the observer.
Observation::Observation(Observation&& other) noexcept
    : center_(std::exchange(other.center_, nullptr)), id_(other.id_) {}

Observation& Observation::operator=(Observation&& other) noexcept {
    if (this != &other) {
        // Gives up the observer held so far, which would otherwise stay registered with nobody
        // left to remove it.
        reset();
        center_ = std::exchange(other.center_, nullptr);
        id_ = other.id_;
    }
    return *this;
}

Observation::~Observation() {
    reset();
}

void Observation::reset() {
    if (center_) center_->remove(id_);
    center_ = nullptr;
}

NotificationCenter& NotificationCenter::shared() {
    // Never destroyed, so observations that end during process exit still have a centre to call.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

Observation NotificationCenter::addObserver(std::string name, Handler handler) {
    assertOnMainLoop();
    auto id = nextId_++;
    entries_.push_back({id, std::move(name), std::make_shared<Handler>(std::move(handler))});
    return Observation(this, id);
}

void NotificationCenter::post(const Notification& notification) {
    assertOnMainLoop();
    // Observers may come and go while the notification is delivered: deliver to a snapshot,
    // skipping those removed in the meantime.
    std::vector<std::pair<std::uint64_t, std::weak_ptr<Handler>>> targets;
    for (const auto& e : entries_) {
        if (e.name == notification.name) targets.emplace_back(e.id, e.handler);
    }
    for (auto& [id, weak] : targets) {
        // The locked pointer keeps a handler alive through its own call, even when it removes its
        // own observation.
        if (auto handler = weak.lock()) (*handler)(notification);
    }
}

void NotificationCenter::post(std::string name, const void* object, UserInfo userInfo) {
    post(Notification{std::move(name), object, std::move(userInfo)});
}

std::size_t NotificationCenter::observerCount(std::string_view name) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [&](const Entry& e) { return e.name == name; }));
}

void NotificationCenter::remove(std::uint64_t id) {
    assertOnMainLoop();
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

}  // namespace platform
