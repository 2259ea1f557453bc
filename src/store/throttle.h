#pragma once

#include <functional>

#include "platform/clock.h"
#include "platform/main_loop.h"
#include "platform/timer.h"

namespace fc {

// Thins out a stream of signals on the main loop, on the app's clock.
//
// - `signal` (latest mode): the action runs at most once per interval and always after the
//   newest signal: the first signal of a quiet period runs it on the next turn of the loop, later
//   ones within the interval are folded into one run at the interval's end.
// - `admit` (drop mode): true, and the interval starts, when at least one interval has passed
//   since the last admitted call (or none was admitted yet); false otherwise.
class Throttle {
public:
    explicit Throttle(platform::Clock::duration interval,
                      platform::MainLoop& loop = platform::MainLoop::shared())
        : interval_(interval), timer_(loop) {}

    void setAction(std::function<void()> action) { action_ = std::move(action); }
    void signal();
    bool admit();
    // Forgets the last run and a pending one.
    void reset();

private:
    void run();

    platform::Clock::duration interval_;
    platform::Timer timer_;
    std::function<void()> action_;
    bool hasLast_ = false;
    platform::Clock::time_point last_{};
};

}  // namespace fc
