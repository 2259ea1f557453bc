#include "net/order_guard.h"

#include <algorithm>

namespace fc {

namespace {

// The last time the order left or was answered.
platform::Clock::time_point lastHeard(platform::Clock::time_point sentAt,
                                      platform::Clock::time_point answeredAt, bool answered) {
    return answered ? std::max(sentAt, answeredAt) : sentAt;
}

}  // namespace

void OrderGuard::forgetReleased() {
    const auto now = platform::Clock::now();
    std::erase_if(held_, [now](const auto& entry) {
        const Held& h = entry.second;
        if (now - lastHeard(h.sentAt, h.answeredAt, h.answered) < interval) return false;
        return h.answered || now - h.sentAt >= answerWait;
    });
}

bool OrderGuard::admits(const Intent& intent) {
    forgetReleased();
    if (held_.contains(intent.order)) return false;
    // A second tap: the same kind of order within the interval, whatever its lots.
    const auto now = platform::Clock::now();
    return std::none_of(held_.begin(), held_.end(), [&](const auto& entry) {
        const Held& h = entry.second;
        return h.tap == intent.tap &&
               now - lastHeard(h.sentAt, h.answeredAt, h.answered) < interval;
    });
}

void OrderGuard::sent(Intent intent, std::string serial) {
    const auto now = platform::Clock::now();
    held_[std::move(intent.order)] =
        Held{std::move(serial), std::move(intent.tap), now, now, false};
}

void OrderGuard::answered(std::string_view serial) {
    if (serial.empty()) return;
    const auto now = platform::Clock::now();
    for (auto& [intent, h] : held_) {
        if (h.serial == serial && !h.answered) {
            h.answered = true;
            h.answeredAt = now;
        }
    }
}

void OrderGuard::connectionEnded() {
    // Nothing more can come of them: each is held for its half second from sending alone.
    for (auto& [intent, h] : held_) {
        if (!h.answered) {
            h.answered = true;
            h.answeredAt = h.sentAt;
        }
    }
}

std::size_t OrderGuard::held() {
    forgetReleased();
    return held_.size();
}

}  // namespace fc
