#include "net/time_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "intl/date_text.h"
#include "platform/clock.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

class TimeServerTest : public ::testing::Test {
protected:
    // Frozen, so that a loaded machine cannot move the clock between a sync and its reading.
    void SetUp() override {
        platform::Clock::freeze();
        TimeServer::shared().reset();
    }
    void TearDown() override {
        TimeServer::shared().reset();
        platform::WallClock::setSkew({});
        platform::Clock::unfreeze();
    }
};

double seconds(TimePoint t) {
    return secondsSince1970(t);
}

TEST_F(TimeServerTest, BeforeASyncNowIsTheDeviceClock) {
    platform::WallClock::setSkew(-48h);
    EXPECT_FALSE(TimeServer::shared().isSynchronised());
    EXPECT_NEAR(seconds(TimeServer::shared().now()), seconds(platform::WallClock::now()), 0.5);
    EXPECT_NEAR(seconds(appNow()), seconds(platform::WallClock::now()), 0.5);
}

TEST_F(TimeServerTest, ASyncStoresTheServerTimeAndRunsOnUptime) {
    auto& clock = TimeServer::shared();
    ASSERT_TRUE(clock.update("2024-05-06 09:30:00:123"));
    // 09:30:00.123 in Shanghai is 01:30:00.123 UTC.
    const double synced = 1714959000.123;
    EXPECT_NEAR(seconds(clock.now()), synced, 0.05);

    platform::WallClock::setSkew(72h);  // the user sets the device clock: no effect
    platform::Clock::advance(10s);
    EXPECT_NEAR(seconds(clock.now()), synced + 10, 0.05);
    EXPECT_NEAR(seconds(appNow()), synced + 10, 0.05);
}

TEST_F(TimeServerTest, UnreadableServerTimeKeepsTheClockAsItWas) {
    auto& clock = TimeServer::shared();
    ASSERT_TRUE(clock.update("2024-05-06 09:30:00:123"));
    // Also times a clock cannot hold: past 2262-04-11, before 1677-09-21, a garbled one-digit year.
    for (const char* text :
         {"2024-05-06 09:30:00.123", "", "yesterday", "2024-05-06 09:30", "2263-01-01 00:00:00:000",
          "1677-09-20 00:00:00:000", "5-01-01 00:00:00:000"}) {
        EXPECT_FALSE(clock.update(text)) << text;
    }
    // A fraction far too long (one of 35 digits once ended the app).
    EXPECT_FALSE(clock.update("2024-05-06 09:30:01:" + std::string(35, '0')));
    EXPECT_NEAR(seconds(clock.now()), 1714959000.123, 0.05);
}

// A server whose clock runs at a rate of its own (the demo market at a raised speed) is
// followed at that rate from its synchronisation on; a rate no clock can run at is refused.
TEST_F(TimeServerTest, AServerClockIsFollowedAtTheRateItRunsAt) {
    auto& clock = TimeServer::shared();
    const double synced = 1714959000.123;
    for (const double rate : {1.0, 60.0, 0.5, 1.0 / 3600, 3600.0}) {
        ASSERT_TRUE(clock.update("2024-05-06 09:30:00:123", rate)) << rate;
        EXPECT_NEAR(seconds(clock.now()), synced, 0.05) << rate;
        platform::Clock::advance(10s);
        EXPECT_NEAR(seconds(clock.now()), synced + 10 * rate, 0.05) << rate;
        EXPECT_NEAR(seconds(appNow()), synced + 10 * rate, 0.05) << rate;
    }
    // The last synchronisation stays: an hour a second. A rate just above zero would hold the
    // clock still.
    for (const double rate : {0.0, -1.0, 3601.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), 1e-300, 5e-324, 1e-9,
                              std::nextafter(1.0 / 3600, 0.0), std::nextafter(3600.0, 4000.0)}) {
        EXPECT_FALSE(clock.update("2025-01-01 00:00:00:000", rate)) << rate;
    }
    EXPECT_NEAR(seconds(clock.now()), synced + 36000, 0.05);
    platform::Clock::advance(1s);
    EXPECT_NEAR(seconds(clock.now()), synced + 39600, 0.05);
}

TEST_F(TimeServerTest, ReadersNeverSeeAHalfWrittenCorrection) {
    auto& clock = TimeServer::shared();
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        while (!done) {
            double s = seconds(clock.now());
            // Either the device clock (today) or one of the two server times (2024).
            bool device = std::abs(s - seconds(platform::WallClock::now())) < 5;
            bool server = s > 1714950000 && s < 1715050000;
            if (!device && !server) ++wrong;
        }
    });
    for (int i = 0; i < 200; ++i) {
        clock.update(i % 2 ? "2024-05-06 09:30:00:123" : "2024-05-07 09:30:00:123");
    }
    done = true;
    reader.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(TimeServerTest, DateTimeTextShowsTheTimeAloneForTodayByTheServerClock) {
    platform::WallClock::setSkew(-72h);  // the device thinks it is three days earlier
    ASSERT_TRUE(TimeServer::shared().update("2024-05-06 09:30:00:000"));
    auto today = *dateFromString("yyyy-MM-dd HH:mm:ss", "2024-05-06 08:00:05");
    auto yesterday = *dateFromString("yyyy-MM-dd HH:mm:ss", "2024-05-05 23:59:59");
    EXPECT_EQ(dateTimeText(today), "08:00:05");
    EXPECT_EQ(dateTimeText(yesterday), "2024-05-05 23:59:59");
}

}  // namespace
}  // namespace fc
