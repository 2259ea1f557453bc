#include "net/order_guard.h"

#include <algorithm>

namespace fc {

void OrderGuard::forgetReleased() {
    const auto now = platform::Clock::now();
    std::erase_if(held_, [now](const auto& entry) {
        const Held& h = entry.second;
        const auto since = now - h.sentAt;
        return since >= interval && (h.answered || since >= answerWait);
    });
}

bool OrderGuard::admits(std::string_view intent) {
    forgetReleased();
    return !held_.contains(std::string(intent));
}

void OrderGuard::sent(std::string intent, std::string serial) {
    held_[std::move(intent)] = Held{std::move(serial), platform::Clock::now(), false};
}

void OrderGuard::answered(std::string_view serial) {
    if (serial.empty()) return;
    for (auto& [intent, h] : held_) {
        if (h.serial == serial) h.answered = true;
    }
}

void OrderGuard::connectionEnded() {
    for (auto& [intent, h] : held_) h.answered = true;
}

std::size_t OrderGuard::held() {
    forgetReleased();
    return held_.size();
}

}  // namespace fc
