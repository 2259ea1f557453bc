#pragma once

#include "platform/clock.h"

namespace fc::testing {

// Holds the app clock still for its life: only the test moves it (MainLoop::advance), so a check
// that something is not yet due just before its deadline cannot be overtaken by real time on a
// loaded machine. A test program whose main froze the clock already keeps it frozen afterwards.
class FrozenClock {
public:
    FrozenClock() : wasFrozen_(platform::Clock::isFrozen()) { platform::Clock::freeze(); }
    ~FrozenClock() {
        if (!wasFrozen_) platform::Clock::unfreeze();
    }
    FrozenClock(const FrozenClock&) = delete;
    FrozenClock& operator=(const FrozenClock&) = delete;

private:
    bool wasFrozen_;
};

}  // namespace fc::testing
