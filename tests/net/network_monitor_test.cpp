#include "net/network_monitor.h"

#include <gtest/gtest.h>

#include "base/app_events.h"
#include "platform/main_loop.h"

namespace fc {
namespace {

using platform::Reachability;
using platform::ReachabilityStatus;

class NetworkMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetworkMonitor::shared().reset();
        observation_ = AppEvents::shared().networkState.connect(
            [this] { states_.push_back(NetworkMonitor::shared().isReachable()); });
    }
    void TearDown() override {
        NetworkMonitor::shared().stopListening();
        Reachability::shared().setOverride(std::nullopt);
        platform::MainLoop::shared().poll();
        NetworkMonitor::shared().reset();
    }

    Connection observation_;
    std::vector<bool> states_;
};

TEST_F(NetworkMonitorTest, SwitchingReachabilityIsAnnounced) {
    auto& monitor = NetworkMonitor::shared();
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
    loop.poll();
    EXPECT_EQ(states_.size(), 3u);
    EXPECT_TRUE(monitor.isReachable());
}

TEST_F(NetworkMonitorTest, TheWatcherReportsOnlyChangesOnItsTimer) {
    Reachability::shared().setOverride(ReachabilityStatus::reachableEthernetOrWiFi);
    NetworkMonitor::shared().startListening();
    auto& loop = platform::MainLoop::shared();
    loop.poll();
    ASSERT_EQ(states_.size(), 1u);
    loop.advance(std::chrono::seconds(10), std::chrono::seconds(1));
    EXPECT_EQ(states_.size(), 1u);  // unchanged: no report
    NetworkMonitor::shared().stopListening();
    Reachability::shared().setOverride(ReachabilityStatus::notReachable);
    loop.poll();
    EXPECT_EQ(states_.size(), 1u);  // not listening
}

TEST_F(NetworkMonitorTest, TheInterfacesGiveADeterminedStatus) {
    EXPECT_NE(Reachability::probeInterfaces(), ReachabilityStatus::unknown);
    EXPECT_EQ(platform::connectionKindText(ReachabilityStatus::reachableEthernetOrWiFi),
              "ethernetOrWiFi");
}

}  // namespace
}  // namespace fc
