#include "platform/main_loop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/timer.h"
#include "support/frozen_clock.h"

using namespace std::chrono_literals;

namespace platform {
namespace {

// Timers checked just before they are due: only the test moves the clock.
class TimerTest : public ::testing::Test {
    fc::testing::FrozenClock frozen_;
};

TEST_F(TimerTest, OneShotFiresOnceWhenTheClockPassesItsDelay) {
    MainLoop loop;
    Timer timer(loop);
    int fired = 0;
    timer.start(10s, [&] { ++fired; });
    loop.advance(9s, 1s);
    EXPECT_EQ(fired, 0);
    loop.advance(1s, 1s);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.isActive());
    loop.advance(30s, 1s);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, RepeatingFiresOncePerPeriodUntilCancelled) {
    MainLoop loop;
    Timer timer(loop);
    int fired = 0;
    timer.startRepeating(200ms, [&] { ++fired; });
    loop.advance(1s, 100ms);
    EXPECT_EQ(fired, 5);
    timer.cancel();
    loop.advance(1s, 100ms);
    EXPECT_EQ(fired, 5);
}

TEST_F(TimerTest, CallbackMayCancelOrDestroyItsOwnTimer) {
    MainLoop loop;
    auto timer = std::make_unique<Timer>(loop);
    int fired = 0;
    timer->startRepeating(1s, [&] {
        ++fired;
        timer.reset();
    });
    loop.advance(5s, 1s);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, RestartReplacesTheEarlierSchedule) {
    MainLoop loop;
    Timer timer(loop);
    std::vector<int> fired;
    timer.start(1s, [&] { fired.push_back(1); });
    timer.start(3s, [&] { fired.push_back(2); });
    loop.advance(5s, 1s);
    EXPECT_EQ(fired, std::vector<int>{2});
}

TEST(MainLoopTest, PostedWorkRunsInOrderOnPoll) {
    MainLoop loop;
    std::vector<int> order;
    loop.post([&] { order.push_back(1); });
    loop.post([&] {
        order.push_back(2);
        loop.post([&] { order.push_back(3); });
    });
    loop.poll();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(ClockTest, AdvanceMovesUptimeAndWallClockTogether) {
    auto uptime = Clock::uptime();
    auto wall = WallClock::now();
    Clock::advance(std::chrono::hours(1));
    EXPECT_NEAR(Clock::uptime() - uptime, 3600.0, 1.0);
    EXPECT_NEAR(std::chrono::duration<double>(WallClock::now() - wall).count(), 3600.0, 1.0);
}

TEST(ClockTest, FrozenClockMovesOnlyWhenAdvancedAndResumesWithoutAJump) {
    Clock::freeze();
    const auto start = Clock::now();
    const auto wall = WallClock::now();
    // Real time passes (a busy loop on the real clock), the frozen clocks stay.
    const auto realEnd = std::chrono::steady_clock::now() + 3ms;
    while (std::chrono::steady_clock::now() < realEnd) {
    }
    EXPECT_EQ(Clock::now(), start);
    EXPECT_EQ(WallClock::now(), wall);

    MainLoop loop;
    Timer timer(loop);
    int fired = 0;
    timer.start(50ms, [&] { ++fired; });
    loop.advance(50ms - 1ns, 50ms);
    EXPECT_EQ(fired, 0);  // one nanosecond short, however slow the machine
    loop.advance(1ns);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Clock::now() - start, 50ms);
    EXPECT_EQ(WallClock::now() - wall, 50ms);

    Clock::unfreeze();
    EXPECT_FALSE(Clock::isFrozen());
    const auto resumed = Clock::now() - start;
    EXPECT_GE(resumed, 50ms);
    // It goes on from where it stood, not from the real time since the start (a bound far above
    // any stall of a loaded machine between the two lines above).
    EXPECT_LT(resumed, 50ms + 60s);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

#ifndef NDEBUG
TEST(MainLoopDeathTest, MainLoopOnlyCallsFromAnotherThreadAbort) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MainLoop::shared();  // the test's thread becomes the main thread
    assertOnMainLoop();  // passes here
    const auto offLoop = [](auto call) { std::thread(call).join(); };
    EXPECT_DEATH(offLoop([] { assertOnMainLoop(); }), "must run on the main loop");
}
#endif

}  // namespace
}  // namespace platform
