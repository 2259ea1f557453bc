#include "store/throttle.h"

namespace fc {

void Throttle::signal() {
    if (timer_.isActive()) return;  // the pending run will see this signal's data
    auto delay = platform::Clock::duration::zero();
    if (hasLast_) {
        const auto due = last_ + interval_;
        const auto now = platform::Clock::now();
        if (due > now) delay = due - now;
    }
    timer_.start(delay, [this] { run(); });
}

bool Throttle::admit() {
    const auto now = platform::Clock::now();
    if (hasLast_ && now - last_ < interval_) return false;
    hasLast_ = true;
    last_ = now;
    return true;
}

void Throttle::reset() {
    timer_.cancel();
    hasLast_ = false;
}

void Throttle::run() {
    hasLast_ = true;
    last_ = platform::Clock::now();
    if (action_) action_();
}

}  // namespace fc
