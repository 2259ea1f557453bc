#pragma once

#include <functional>
#include <memory>

#include "platform/clock.h"
#include "platform/main_loop.h"

namespace platform {

// A one-shot or repeating timer on the main loop, on the app's clock. Destroying or cancelling
// it guarantees that its callback does not run afterwards.
class Timer {
public:
    explicit Timer(MainLoop& loop = MainLoop::shared());
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Fires once after `delay`. Restarting replaces the previous schedule.
    void start(Clock::duration delay, std::function<void()> fire);

    // Fires every `interval` until cancelled; the first time after one interval.
    void startRepeating(Clock::duration interval, std::function<void()> fire);

    void cancel();
    bool isActive() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform
