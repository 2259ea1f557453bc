#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

// The monotonic clock since boot on which every timer of the app runs. Tests move it forward with
// `advance` instead of sleeping; the device's wall clock moves along with it.
struct Clock {
    using rep = std::int64_t;
    using period = std::nano;
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept;

    // Seconds since the device booted, with sub-microsecond resolution.
    static double uptime() noexcept;

    // Makes `d` pass at once (tests). Prefer MainLoop::advance, which also runs what became due.
    static void advance(duration d) noexcept;

    // Stops real time from moving this clock and the wall clock: from now on only `advance`
    // moves them, so a test that checks "not yet" just before a deadline cannot be overtaken by
    // a slow machine. `unfreeze` lets real time move them again, from where they stand.
    static void freeze() noexcept;
    static void unfreeze() noexcept;
    static bool isFrozen() noexcept;
};

// The device's wall clock. The user can set it to anything, which a test mimics with `setSkew`.
struct WallClock {
    static std::chrono::system_clock::time_point now() noexcept;

    // Puts the device clock `skew` away from the real time (tests).
    static void setSkew(std::chrono::system_clock::duration skew) noexcept;
};

}  // namespace platform
