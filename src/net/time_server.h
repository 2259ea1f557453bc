#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/app_clock.h"

namespace fc {

// Seconds since the device booted; the user cannot move it by setting the device clock.
struct SystemUtils {
    static double uptime();
};

// The server-corrected clock. Once a server time has been stored, now is that time plus the
// uptime that has passed since; before, it is the device clock. A server whose clock runs at a
// rate of its own (the demo broker's market at a raised speed says so) is followed at that rate;
// every other server's clock runs at the machine's. A reader on any thread sees a whole
// synchronisation point or none.
class TimeServer {
public:
    // The shared clock; the first access makes it the source of the app's "now".
    static TimeServer& shared();

    TimeServer() = default;

    TimePoint now() const;

    // Stores the server time given as "yyyy-MM-dd HH:mm:ss:SSS" in the market zone, from which
    // the clock runs on at `rate` server seconds per second of uptime; false, and nothing stored,
    // when the text does not read as such or the rate is not a usable one.
    bool update(std::string_view serverTimeText, double rate = 1);

    // A rate from kMinRate to kMaxRate: a second an hour to an hour a second, as the demo
    // broker's clock runs. A slower one, however small above zero, would hold the clock still.
    static bool isUsableRate(double rate) { return rate >= kMinRate && rate <= kMaxRate; }
    static constexpr double kMinRate = 1.0 / 3600;
    static constexpr double kMaxRate = 3600;

    bool isSynchronised() const;
    // Forgets the synchronisation (tests).
    void reset();

private:
    struct Sync {
        std::int64_t serverNs = 0;  // the server time stored
        std::int64_t uptimeNs = 0;  // the uptime when it was stored
        double rate = 1;
    };
    mutable std::mutex mutex_;
    std::optional<Sync> sync_;
};

// A date as "HH:mm:ss" when it falls on today by the server clock, else "yyyy-MM-dd HH:mm:ss".
std::string dateTimeText(TimePoint t);

}  // namespace fc
