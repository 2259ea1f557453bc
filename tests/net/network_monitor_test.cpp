/*
 * Checks how changes in reachability become announcements to the rest of the application. The
 * tests force a status on the shared Reachability or let it probe a server address, then run the
 * main loop so that the monitor can take the report and signal it. An observer notes the monitor's
 * state at each signal, so the list of states shows both how many announcements came and what they
 * said. Reachability and the main loop are shared by the whole process, so each test has to leave
 * them as it found them.
 */
#include "net/network_monitor.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <string>

#include "base/app_events.h"
#include "platform/main_loop.h"
#include "support/frozen_clock.h"

namespace fc {
namespace {

using platform::Reachability;
using platform::ReachabilityStatus;

class NetworkMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reads the monitor inside the signal, which requires the monitor to have updated its
        // state before it announces.
        observation_ =
            events.networkState.connect([this] { states_.push_back(monitor.isReachable()); });
    }
    void TearDown() override {
        // Listening ends first, so that the changes made by the next two lines are not reported.
        // The final poll runs what is still queued, which would otherwise run in the next test.
        monitor.stopListening();
        Reachability::shared().stopWatchingServer();
        Reachability::shared().setOverride(std::nullopt);
        platform::MainLoop::shared().poll();
    }

    // Must stay above the monitor: members are constructed in this order, and the monitor is
    // constructed with the events.
    AppEvents events;
    NetworkMonitor monitor{events};
    Connection observation_;
    std::vector<bool> states_;
};

TEST_F(NetworkMonitorTest, SwitchingReachabilityIsAnnounced) {
    auto& loop = platform::MainLoop::shared();
    Reachability::shared().setOverride(ReachabilityStatus::notReachable);
    monitor.startListening();
    loop.poll();
    // The first report says not reachable: old is the initial true.
    ASSERT_EQ(states_, std::vector<bool>{false});
    EXPECT_TRUE(monitor.oldReachable());
    EXPECT_FALSE(monitor.isReachable());

    Reachability::shared().setOverride(ReachabilityStatus::reachableEthernetOrWiFi);
    loop.poll();
    EXPECT_EQ(states_, (std::vector<bool>{false, true}));
    EXPECT_FALSE(monitor.oldReachable());
    EXPECT_TRUE(monitor.isReachable());

    // Reachable again: posted again; both flags true.
    Reachability::shared().setOverride(ReachabilityStatus::reachableEthernetOrWiFi);
    loop.poll();
    EXPECT_EQ(states_, (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(monitor.oldReachable());
    EXPECT_TRUE(monitor.isReachable());

    // Undetermined: nothing.
    Reachability::shared().setOverride(ReachabilityStatus::unknown);
    // An unknown status neither signals nor alters the state: the count stays at 3 and the monitor
    // keeps its last determined answer.
    loop.poll();
    EXPECT_EQ(states_.size(), 3u);
    EXPECT_TRUE(monitor.isReachable());
}

// The periodic check differs from a status that is set by hand: setting the same status again is
// announced, but ten seconds of timer checks with an unchanged status add nothing to the first
// report.
TEST_F(NetworkMonitorTest, TheWatcherReportsOnlyChangesOnItsTimer) {
    Reachability::shared().setOverride(ReachabilityStatus::reachableEthernetOrWiFi);
    monitor.startListening();
    auto& loop = platform::MainLoop::shared();
    loop.poll();
    ASSERT_EQ(states_.size(), 1u);
    loop.advance(std::chrono::seconds(10), std::chrono::seconds(1));
    EXPECT_EQ(states_.size(), 1u);  // unchanged: no report
    monitor.stopListening();
    Reachability::shared().setOverride(ReachabilityStatus::notReachable);
    loop.poll();
    EXPECT_EQ(states_.size(), 1u);  // not listening
}

TEST_F(NetworkMonitorTest, AWatchedServerThatGoesAndComesBackIsAnnouncedAsTheNetwork) {
    const fc::testing::FrozenClock frozen;  // the first probe is checked 100 ms before it is due
    namespace asio = boost::asio;
    auto& loop = platform::MainLoop::shared();
    auto& reachability = Reachability::shared();
    // A free port: a server that is not there.
    asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    unsigned short port = 0;
    {
        // Binding to port 0 lets the system pick a free port. The acceptor closes at the end of
        // this block, so connections to that port are refused afterwards.
        asio::ip::tcp::acceptor probe(loop.context(), endpoint);
        port = probe.local_endpoint().port();
    }
    endpoint.port(port);
    reachability.setOverride(ReachabilityStatus::reachableEthernetOrWiFi);
    monitor.startListening();
    loop.poll();
    ASSERT_EQ(states_, std::vector<bool>{true});

    // Probes begin a second after the ask; the refused one makes the network unreachable.
    reachability.watchServer("127.0.0.1", std::to_string(port));
    // 900 ms and then 100 ms make up the second before the first probe. With the clock frozen, the
    // 50 ms of running in between do not count towards it.
    loop.advance(std::chrono::milliseconds(900));
    loop.runFor(std::chrono::milliseconds(50));
    EXPECT_EQ(states_.size(), 1u);
    loop.advance(std::chrono::milliseconds(100));
    // The probe is a real connection attempt, so its refusal needs real running time; the
    // condition ends the wait as soon as the state is recorded.
    loop.runFor(std::chrono::seconds(5), [&] { return states_.size() == 2; });
    ASSERT_EQ(states_.size(), 2u);
    EXPECT_FALSE(monitor.isReachable());
    EXPECT_TRUE(reachability.isServerDown());
    // Later refusals change nothing and are not announced again, for a minute and more.
    for (int i = 0; i < 62; ++i) {
        loop.advance(std::chrono::seconds(1), std::chrono::milliseconds(100));
        loop.runFor(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(states_.size(), 2u);

    // The server comes back: within the longest pause between probes, 10 s as between a
    // socket's tries, it is announced.
    asio::ip::tcp::acceptor server(loop.context(), endpoint);
    // Up to 11 s are passed, one more than the longest pause, so a probe must fall due. Nothing
    // calls accept, because a listening socket is enough for the system to complete the
    // connection.
    for (int i = 0; i < 11 && states_.size() < 3; ++i) {
        loop.advance(std::chrono::seconds(1), std::chrono::milliseconds(100));
        loop.runFor(std::chrono::milliseconds(30), [&] { return states_.size() == 3; });
    }
    ASSERT_EQ(states_, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(monitor.oldReachable());

    // Nothing more to watch: no probe, no report.
    reachability.stopWatchingServer();
    EXPECT_FALSE(reachability.isWatchingServer());
    // Four times the longest pause: a watch that was still active would have probed again by now.
    loop.advance(std::chrono::seconds(40), std::chrono::seconds(1));
    loop.poll();
    EXPECT_EQ(states_.size(), 3u);
}

// The interfaces are reported as reachable throughout, so the unreachable state comes from the
// server alone. Ending the watch drops that finding, and the network is announced as reachable
// again without another probe.
TEST_F(NetworkMonitorTest, AServerFoundDownCountsNoMoreOnceItIsNotWatched) {
    auto& loop = platform::MainLoop::shared();
    auto& reachability = Reachability::shared();
    reachability.setOverride(ReachabilityStatus::reachableEthernetOrWiFi);
    monitor.startListening();
    loop.poll();
    reachability.watchServer("127.0.0.1", "1");  // nothing listens there
    loop.advance(std::chrono::seconds(1));
    loop.runFor(std::chrono::seconds(5), [&] { return states_.size() == 2; });
    ASSERT_EQ(states_.size(), 2u);
    EXPECT_FALSE(monitor.isReachable());
    reachability.stopWatchingServer();
    loop.poll();
    EXPECT_EQ(states_, (std::vector<bool>{true, false, true}));
}

TEST_F(NetworkMonitorTest, TheInterfacesGiveADeterminedStatus) {
    // Reads the interfaces of the machine the test runs on, so reachable and not reachable are
    // both accepted; only an undetermined status fails.
    EXPECT_NE(Reachability::probeInterfaces(), ReachabilityStatus::unknown);
    EXPECT_EQ(platform::connectionKindText(ReachabilityStatus::reachableEthernetOrWiFi),
              "ethernetOrWiFi");
}

}  // namespace
}  // namespace fc
