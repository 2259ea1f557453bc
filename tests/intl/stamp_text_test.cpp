#include "intl/stamp_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "intl/date_text.h"

namespace fc {
namespace {

using std::chrono::nanoseconds;

TimePoint at(std::int64_t nanos) {
    return TimePoint{nanoseconds{nanos}};
}

constexpr std::int64_t kSecond = 1'000'000'000;

std::string byFormatter(TimePoint t) {
    static const DateFormatter formatter("yyyy-MM-dd HH:mm:ss.SSS");
    return formatter.format(t);
}

// The stamp is the formatter's text to the byte: at the edges of milliseconds, days, months,
// leap days and years, across the zone's summer-time changes and its offset before 1901, at the
// ends of a TimePoint's range, and at random times, in whatever order the times come.
TEST(MarketStampTest, WritesTheFormattersTextForEveryTime) {
    std::vector<TimePoint> times;
    for (const char* text :
         {"2026-12-15 09:00:00.000", "2024-02-29 23:59:59.999", "2024-03-01 00:00:00.000",
          "1999-12-31 23:59:59.999", "2000-01-01 00:00:00.000", "1970-01-01 08:00:00.000",
          "1970-01-01 07:59:59.999", "1900-02-28 12:00:00.000", "1901-01-01 00:00:00.000",
          "1986-05-04 01:59:59.999", "1986-05-04 03:00:00.000", "1986-09-14 01:59:59.999",
          "1986-09-14 01:00:00.000", "1991-09-15 01:30:00.000"}) {
        auto t = dateFromString("yyyy-MM-dd HH:mm:ss.SSS", text);
        ASSERT_TRUE(t) << text;
        const std::int64_t steps[] = {-kSecond, -1'000'000, -500,    -1,      0,      1,
                                      499'999,  500'000,    999'499, 999'500, kSecond};
        for (std::int64_t step : steps) {
            times.push_back(*t + nanoseconds{step});
        }
    }
    times.push_back(TimePoint::min());
    times.push_back(TimePoint::max());
    times.push_back(at(0));
    times.push_back(at(-1));
    // The summer-time changes of 1986 to 1991, hour by hour.
    const auto summers = dateFromString("yyyy-MM-dd HH:mm:ss.SSS", "1986-04-01 00:00:00.000");
    ASSERT_TRUE(summers);
    for (std::int64_t hour = 0; hour < 6 * 366 * 24; hour += 13) {
        times.push_back(*summers + std::chrono::hours{hour} + nanoseconds{hour * 1'234'567});
    }
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<std::int64_t> anyTime(
        TimePoint::min().time_since_epoch().count(), TimePoint::max().time_since_epoch().count());
    for (int i = 0; i < 3'000; ++i) times.push_back(at(anyTime(random)));

    for (TimePoint t : times) {
        ASSERT_EQ(marketStampText(t), byFormatter(t)) << t.time_since_epoch().count();
    }
    // Another thread starts without a stretch of its own: the random times first.
    std::thread([&] {
        for (auto it = times.rbegin(); it != times.rbegin() + 500; ++it) {
            ASSERT_EQ(marketStampText(*it), byFormatter(*it)) << it->time_since_epoch().count();
        }
    }).join();
}

}  // namespace
}  // namespace fc
