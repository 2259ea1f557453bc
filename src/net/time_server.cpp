/*
 * Runs a clock on server time. update() stores the server time with the uptime at that moment and
 * a rate; now() adds the uptime passed since, times the rate, to that server time. The first call
 * of shared() makes this clock the app's source of now, which dateTimeText() reads to decide
 * whether a date is today.
 */
#include "net/time_server.h"

#include <cmath>

#include "intl/date_text.h"
#include "log/log.h"
#include "platform/clock.h"

namespace fc {
namespace {

std::int64_t uptimeNs() {
    return platform::Clock::now().time_since_epoch().count();
}

TimePoint sharedNow() {
    return TimeServer::shared().now();
}

}  // namespace

double SystemUtils::uptime() {
    return platform::Clock::uptime();
}

TimeServer& TimeServer::shared() {
    static TimeServer* server = [] {
        auto* s = new TimeServer();
        installAppNowSource(&sharedNow);
        return s;
    }();
    return *server;
}

TimePoint TimeServer::now() const {
    std::optional<Sync> sync;
    {
        // The point is copied out so that the lock is held for the copy only and its three values
        // belong to one update.
        std::lock_guard lock(mutex_);
        sync = sync_;
    }
    if (!sync) return platform::WallClock::now();
    std::int64_t elapsed = uptimeNs() - sync->uptimeNs;
    if (sync->rate != 1) {
        const double scaled = std::round(static_cast<double>(elapsed) * sync->rate);
        // Casting a double beyond the range of int64 is undefined, so such a value is clamped
        // first; the negated test catches NaN too. At rate 3600 the limit is reached after 2.5e15
        // ns of uptime, about 29 days.
        if (!(std::fabs(scaled) < 9.0e18)) return scaled < 0 ? TimePoint::min() : TimePoint::max();
        elapsed = static_cast<std::int64_t>(scaled);
    }
    std::int64_t ns = 0;
    if (__builtin_add_overflow(sync->serverNs, elapsed, &ns)) return TimePoint::max();
    return TimePoint{std::chrono::duration_cast<TimePoint::duration>(std::chrono::nanoseconds{ns})};
}

bool TimeServer::update(std::string_view serverTimeText, double rate) {
    Log::info("Server time: " + std::string(serverTimeText) +
              (rate != 1 ? " ×" + std::to_string(rate) : std::string()));
    // A text that is no time, or a time outside the years a TimePoint holds, is refused; so is
    // a clock that would stand still, run back or race.
    auto date = dateFromString("yyyy-MM-dd HH:mm:ss:SSS", serverTimeText);
    if (!date || !isUsableRate(rate)) {
        Log::warn("Server time refused");
        return false;
    }
    Sync sync;
    sync.serverNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(date->time_since_epoch()).count();
    sync.uptimeNs = uptimeNs();
    sync.rate = rate;
    std::lock_guard lock(mutex_);
    sync_ = sync;
    return true;
}

bool TimeServer::isSynchronised() const {
    std::lock_guard lock(mutex_);
    return sync_.has_value();
}

void TimeServer::reset() {
    std::lock_guard lock(mutex_);
    sync_.reset();
}

std::string dateTimeText(TimePoint t) {
    static constexpr std::string_view pattern = "yyyy-MM-dd HH:mm:ss";
    DateFormatter format(pattern);
    std::string text = format.format(t);
    // Eleven characters take in the space after the date: when today is "2024-05-06 ", "2024-05-06
    // 09:30:00" becomes "09:30:00".
    std::string today = format.format(appNow()).substr(0, 11);
    if (text.compare(0, today.size(), today) == 0) return text.substr(today.size());
    return text;
}

}  // namespace fc
