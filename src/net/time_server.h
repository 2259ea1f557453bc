#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/app_clock.h"

namespace fc {

// Seconds since the device booted; the user cannot move it by setting the device clock.
struct SystemUtils {
    static double uptime();
};

// The server-corrected clock. Once a server time has been stored, now is that time plus the
// uptime that has passed since; before, it is the device clock. The correction is one atomic
// value, so a reader on any thread sees a whole synchronisation point or none.
class TimeServer {
public:
    // The shared clock; the first access makes it the source of the app's "now".
    static TimeServer& shared();

    TimeServer() = default;

    TimePoint now() const;

    // Stores the server time given as "yyyy-MM-dd HH:mm:ss:SSS" in the market zone; false, and
    // nothing stored, when the text does not read as such.
    bool update(std::string_view serverTimeText);

    bool isSynchronised() const;
    // Forgets the synchronisation (tests).
    void reset();

private:
    static constexpr std::int64_t kUnsynchronised = INT64_MIN;
    // Server time minus uptime at the synchronisation, in nanoseconds.
    std::atomic<std::int64_t> offsetNs_{kUnsynchronised};
};

// A date as "HH:mm:ss" when it falls on today by the server clock, else "yyyy-MM-dd HH:mm:ss".
std::string dateTimeText(TimePoint t);

}  // namespace fc
