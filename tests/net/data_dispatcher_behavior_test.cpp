/*
 * Drives the hub's reaction to the app leaving and regaining the foreground and to the network
 * going and coming back. Events emitted here reach hub->behavior(), which switches the rectifier's
 * shouldWorking() and with it the market and trade sockets. Each test starts with both sockets
 * connected to the loopback broker, and delays are crossed by moving the app clock instead of
 * waiting.
 */
#include "net/data_dispatcher_behavior.h"

#include <gtest/gtest.h>

#include "base/app_events.h"
#include "hub_fixture.h"
#include "model/env.h"
#include "platform/reachability.h"
#include "support/frozen_clock.h"

namespace fc {
namespace {

using namespace fc::testing;

class DispatcherBehaviorTest : public HubTest {
protected:
    // The behaviour must follow the events, and the monitor must be installed, before anything
    // connects. Logging in also comes first, as it makes the broker accept the user's token.
    void SetUp() override {
        HubTest::SetUp();
        hub->behavior().followAppEvents(events);
        installServiceLinks({.network = &monitor});
        logIn(broker);
        ASSERT_NO_FATAL_FAILURE(connectBoth());
    }

    // A fatal assertion only leaves the function it is in, so each nested call is wrapped to make
    // the caller stop as well.
    void connectBoth() {
        ASSERT_NO_FATAL_FAILURE(connectMarket());
        ASSERT_NO_FATAL_FAILURE(connectTrade());
    }
    bool bothConnected() const { return market.isConnected() && trade.isConnected(); }
    void reportNetwork(bool reachable) {
        monitor.report(reachable ? platform::ReachabilityStatus::reachableEthernetOrWiFi
                                 : platform::ReachabilityStatus::notReachable);
    }

    void resignActive() { events.appWillResignActive.emit(); }
    void becomeActive() { events.appDidBecomeActive.emit(); }

    // The app's events and monitor, which the hub's behaviour and the sockets follow and read.
    AppEvents events;
    // Built from events, so it has to stay declared after it.
    NetworkMonitor monitor{events};
    // Stricter than the negation of bothConnected(): one open socket, or one still trying to
    // connect, makes it false.
    bool noneConnected() const {
        return !market.isConnected() && !market.isConnecting() && !trade.isConnected() &&
               !trade.isConnecting();
    }
};

TEST_F(DispatcherBehaviorTest, StopsTenSecondsAfterTheAppResignsActiveAndStartsOnReturn) {
    const FrozenClock frozen;  // checked half a second before the stop
    const auto resignedAt = platform::Clock::now();
    resignActive();
    // Both checks are set from resignedAt, at 9.5 and 10.1 seconds, so they fall on either side of
    // the ten-second limit whatever time the steps between them take.
    advanceTo(resignedAt + 9500ms);
    EXPECT_TRUE(bothConnected());
    EXPECT_TRUE(hub->rectifier().shouldWorking());
    advanceTo(resignedAt + 10100ms);
    EXPECT_TRUE(noneConnected());
    EXPECT_FALSE(hub->rectifier().shouldWorking());
    // The broker notices the closing on its own thread, so its count needs a wait although the
    // sockets already read as closed.
    EXPECT_TRUE(waitUntil([&] { return broker->connectionCount(broker::Stream::market) == 0; }));

    becomeActive();
    EXPECT_TRUE(hub->rectifier().shouldWorking());
    EXPECT_TRUE(waitUntil([&] { return bothConnected(); }));
}

TEST_F(DispatcherBehaviorTest, OnlyAConnectionLostWhileTheAppIsActiveHasItsServerProbed) {
    auto& reachability = platform::Reachability::shared();
    EXPECT_FALSE(reachability.isWatchingServer());  // both up
    broker->drop(broker::Stream::trade);
    ASSERT_TRUE(waitUntil([&] { return !trade.isConnected() && !trade.isConnecting(); }));
    EXPECT_TRUE(reachability.isWatchingServer());
    resignActive();  // the window is not active: no probing
    EXPECT_FALSE(reachability.isWatchingServer());
    becomeActive();  // the return reconnects
    ASSERT_TRUE(waitUntil([&] { return bothConnected(); }));
    EXPECT_FALSE(reachability.isWatchingServer());

    // A logout closes the trade socket on purpose: nothing to probe.
    Env::setUserInfo(nullptr);
    trade.disconnect(true);
    EXPECT_FALSE(reachability.isWatchingServer());
}

TEST_F(DispatcherBehaviorTest, ReturningWithinTenSecondsKeepsTheConnections) {
    resignActive();
    advanceClock(5s);
    becomeActive();
    EXPECT_FALSE(hub->behavior().isStopPending());
    // This brings the clock to 15 seconds after the app resigned active. A stop left over from
    // then would have fired at 10 and closed the connections.
    advanceClock(10s);
    settle();
    EXPECT_TRUE(bothConnected());
    EXPECT_EQ(broker->connectionCount(broker::Stream::market), 1u);
    EXPECT_EQ(broker->connectionCount(broker::Stream::trade), 1u);
}

TEST_F(DispatcherBehaviorTest, ALostNetworkStopsAtOnceAndItsReturnWaitsForTheForeground) {
    // No clock is moved before the checks: unlike resigning active, losing the network has no
    // grace period.
    reportNetwork(false);
    EXPECT_TRUE(noneConnected());
    EXPECT_FALSE(hub->rectifier().shouldWorking());

    resignActive();
    reportNetwork(true);  // in the background: nothing yet
    // Reporting the same status a second time must not start the connections either.
    reportNetwork(true);
    settle();
    EXPECT_TRUE(noneConnected());

    becomeActive();
    EXPECT_TRUE(waitUntil([&] { return bothConnected(); }));
}

TEST_F(DispatcherBehaviorTest, WithoutAnAccountTheNetworksReturnOpensNothing) {
    reportNetwork(false);
    Env::setAccount(nullptr);
    Env::setUserInfo(nullptr);
    reportNetwork(true);
    settle();
    EXPECT_TRUE(noneConnected());
    // Being allowed to work and having something to connect to are separate: the network's return
    // restores the first, while the missing account and user keep the sockets closed.
    EXPECT_TRUE(hub->rectifier().shouldWorking());
}

}  // namespace
}  // namespace fc
