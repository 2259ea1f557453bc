#include "charts/dotter_timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "support/ui_driver.h"

namespace fc {
namespace {

using namespace std::chrono_literals;

struct Counter : DotterTimerDelegate {
    int fires = 0;
    void fire() override { ++fires; }
};

TEST(DotterTimer, TicksOncePerSecondOnlyWhileStartedAndOnlyForALiveDelegate) {
    DisplayLinkTicker ticker;
    ticker.setupDisplayLink();
    EXPECT_TRUE(ticker.hasDisplayLink());
    EXPECT_FALSE(ticker.isRunning());  // created paused

    auto screen = std::make_shared<Counter>();
    ticker.delegate = screen;
    fc::testing::advance(3s);
    EXPECT_EQ(screen->fires, 0);

    // Two starts in a row: one running link, one fire a tick.
    ticker.start();
    ticker.start();
    EXPECT_TRUE(ticker.isRunning());
    fc::testing::advance(1s);
    fc::testing::processUntilIdle();
    EXPECT_EQ(screen->fires, 1);
    // Each tick is scheduled from the loop step that ran the previous one: allow a step's drift.
    fc::testing::advance(2s + 50ms);
    fc::testing::processUntilIdle();
    EXPECT_EQ(screen->fires, 3);

    ticker.stop();
    ticker.stop();  // nothing more to stop
    EXPECT_FALSE(ticker.hasDisplayLink());
    fc::testing::advance(2s);
    EXPECT_EQ(screen->fires, 3);

    // Started again it ticks again; once the screen is gone ticks reach nobody.
    ticker.start();
    fc::testing::advance(1s);
    fc::testing::processUntilIdle();
    EXPECT_EQ(screen->fires, 4);
    std::weak_ptr<Counter> gone = screen;
    screen.reset();
    EXPECT_TRUE(gone.expired());  // the ticker never kept it
    fc::testing::advance(2s);
    fc::testing::processUntilIdle();

    // A delegate that does not answer `fire` is fine.
    auto silent = std::make_shared<DotterTimerDelegate>();
    ticker.delegate = silent;
    fc::testing::advance(1s);
    fc::testing::processUntilIdle();
    ticker.stop();
}

TEST(DotterTimer, SharedTickersExistOnceAndStartPaused) {
    EXPECT_EQ(&DotterTimer::shared(), &DotterTimer::shared());
    EXPECT_NE(static_cast<DisplayLinkTicker*>(&DotterTimer::shared()),
              static_cast<DisplayLinkTicker*>(&TimeLineDotterTimer::shared()));
    EXPECT_TRUE(TimeLineDotterTimer::shared().hasDisplayLink());
    EXPECT_FALSE(TimeLineDotterTimer::shared().isRunning());
    EXPECT_EQ(DotterTimer::shared().interval, 1);
    // setupDisplayLink keeps the link there is.
    DotterTimer::shared().start();
    DotterTimer::shared().setupDisplayLink();
    EXPECT_TRUE(DotterTimer::shared().isRunning());
    DotterTimer::shared().stop();
}

}  // namespace
}  // namespace fc
