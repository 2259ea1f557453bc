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
    auto offset = offsetNs_.load(std::memory_order_acquire);
    if (offset == kUnsynchronised) return platform::WallClock::now();
    std::int64_t ns = 0;
    if (__builtin_add_overflow(offset, uptimeNs(), &ns)) return TimePoint::max();
    return TimePoint{std::chrono::duration_cast<TimePoint::duration>(std::chrono::nanoseconds{ns})};
}

bool TimeServer::update(std::string_view serverTimeText) {
    Log::info("Server time: " + std::string(serverTimeText));
    // A text that is no time, or a time outside the years a TimePoint holds, is refused.
    auto date = dateFromString("yyyy-MM-dd HH:mm:ss:SSS", serverTimeText);
    std::int64_t offset = 0;
    if (!date ||
        __builtin_sub_overflow(
            std::chrono::duration_cast<std::chrono::nanoseconds>(date->time_since_epoch()).count(),
            uptimeNs(), &offset) ||
        offset == kUnsynchronised) {
        Log::warn("Server time refused");
        return false;
    }
    offsetNs_.store(offset, std::memory_order_release);
    return true;
}

bool TimeServer::isSynchronised() const {
    return offsetNs_.load(std::memory_order_acquire) != kUnsynchronised;
}

void TimeServer::reset() {
    offsetNs_.store(kUnsynchronised, std::memory_order_release);
}

std::string dateTimeText(TimePoint t) {
    static constexpr std::string_view pattern = "yyyy-MM-dd HH:mm:ss";
    DateFormatter format(pattern);
    std::string text = format.format(t);
    std::string today = format.format(appNow()).substr(0, 11);
    if (text.compare(0, today.size(), today) == 0) return text.substr(today.size());
    return text;
}

}  // namespace fc
