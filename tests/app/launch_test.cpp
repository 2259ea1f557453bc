// The start of the app as a person sees it: the launch screen's status while it downloads the
// broker list, picks a server line and loads the reference tables, then the drawer container
// with the quote list and the login screen; the download's retries and the wait for the network.

#include <gtest/gtest.h>

#include <QLabel>

#include "app/app_delegate.h"
#include "app/hot_launch_screen.h"
#include "app/launch_model.h"
#include "broker_peer.h"
#include "demo_client.h"
#include "login/login_vc.h"
#include "model/env.h"
#include "net/deployment_settings.h"
#include "net/network_monitor.h"
#include "net/server_time_probe.h"
#include "net/socket.h"
#include "net/time_server.h"
#include "platform/user_defaults.h"
#include "quotes/drawer_center_vc.h"
#include "shell/theme.h"
#include "shell/utils.h"
#include "support/picture.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "ui/drawer_controller.h"
#include "ui/named_color.h"
#include "ui/navigation_controller.h"
#include "ui/window.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using testing::BrokerPeer;
using testing::DemoBrokerThread;
using testing::runMainLoopUntil;

class LaunchTest : public testing::ScreenFixture {
protected:
    HotLaunchScreen* launchScreen() const {
        return dynamic_cast<HotLaunchScreen*>(delegate.window()->rootScreen().get());
    }
    ui::DrawerController* drawer() const {
        return dynamic_cast<ui::DrawerController*>(delegate.window()->rootScreen().get());
    }
    std::string status() const {
        auto* screen = launchScreen();
        return screen ? screen->status() : std::string{};
    }

    DemoBrokerThread& demo = startBroker();
    AppDelegate delegate{ui::Window::phoneSize, context().deployment()};
};

TEST_F(LaunchTest, TheFirstServerInTheFilesOrderWithATimeWinsAndTheDrawerFollows) {
    // A dead first line, a second that answers without a time, the demo broker third.
    BrokerPeer stalled;
    stalled.broker.setStalled(true);
    BrokerPeer timeless;
    timeless.broker.setAnswer("/getServerTime", broker::RestAnswer{});
    auto dead = demo.transport().selfConfig("停用线路");
    dead["app"].as_object()["restful"] = stalled.broker.httpBase();
    auto noTime = demo.transport().selfConfig("无时间线路");
    noTime["app"].as_object()["restful"] = timeless.broker.httpBase();
    demo.transport().setConfigList({dead, noTime, demo.transport().selfConfig("演示期货")});

    delegate.didFinishLaunching();
    fc::testing::processUntilIdle();
    ASSERT_TRUE(launchScreen());
    ASSERT_TRUE(runMainLoopUntil([&] { return status() == HotLaunchScreen::kTextMatching; }));
    ASSERT_TRUE(
        runMainLoopUntil([&] { return !stalled.broker.requests("/getServerTime").empty(); }));
    fc::testing::savePicture("launch_matching", delegate.window()->widget());
    expectReadable(delegate.window()->widget(), "(launch screen)");
    // The second line is asked only once the first has had its 5 s.
    EXPECT_TRUE(timeless.broker.requests("/getServerTime").empty());
    platform::MainLoop::shared().advance(kServerTimeTimeout, 1s);

    ASSERT_TRUE(runMainLoopUntil([&] { return drawer() != nullptr; }, 20s)) << status();
    ASSERT_EQ(Env::configList().size(), 3u);
    ASSERT_TRUE(Env::currentConfig());
    EXPECT_EQ(Env::currentConfig()->app.name, "演示期货");
    EXPECT_EQ(timeless.broker.requests("/getServerTime").size(), 1u);
    EXPECT_TRUE(TimeServer::shared().isSynchronised());

    // The centre stack: the quote list with the login screen pushed on it.
    auto nav = ShellEnv::navigationController();
    ASSERT_TRUE(nav);
    ASSERT_EQ(nav->screens().size(), 2u);
    EXPECT_TRUE(dynamic_cast<DrawerCenterVC*>(nav->screens()[0].get()));
    EXPECT_TRUE(dynamic_cast<LoginVC*>(nav->screens()[1].get()));
    fc::testing::processUntilIdle();
    fc::testing::savePicture("launch_done_login", delegate.window()->widget());
    expectReadable(delegate.window()->widget(), "(login over the home list)");
    // Behind the login screen: the main series chosen by the exchange drawer.
    nav->pop(false);
    fc::testing::processUntilIdle();
    auto* home = dynamic_cast<DrawerCenterVC*>(nav->screens()[0].get());
    ASSERT_TRUE(home && home->currentExchange());
    EXPECT_EQ(home->currentExchange()->exchangeName, "主连合约");
    EXPECT_FALSE(home->ds().empty());
    // The login screen chose the broker, so the rows that came into view stream live quotes.
    ASSERT_TRUE(runMainLoopUntil([] { return Socket::market().isConnected(); }));
    ASSERT_TRUE(runMainLoopUntil([&] { return !home->subscribedCodes().empty(); }));
    // The broker publishes what it has been asked for when it moves: wait until the subscription
    // has reached it (a loaded machine can be slow to carry it).
    ASSERT_TRUE(runMainLoopUntil([&] { return !demo.transport().subscriptions().empty(); }));
    demo->advance(std::chrono::seconds(3));
    ASSERT_TRUE(runMainLoopUntil([&] { return home->parkedQuotes() > 0; }));
    fc::testing::advance(std::chrono::milliseconds(500));
    fc::testing::savePicture("launch_done_home", delegate.window()->widget());
    expectReadable(delegate.window()->widget(), "(home list)");
    // The app's own theme switch, on the app's settings and events.
    const auto appTheme = [&](bool dark) {
        fc::applyTheme(dark, delegate.context()->defaults(), delegate.context()->events());
    };
    appTheme(false);
    fc::testing::processUntilIdle();
    fc::testing::savePicture("launch_done_home_light", delegate.window()->widget());
    expectReadable(delegate.window()->widget(), "(home list after a switch to light)");
    appTheme(true);
    Socket::market().disconnect(true);
    EXPECT_EQ(drawer()->openDrawerGestureMask, 0);
    EXPECT_EQ(drawer()->closeDrawerGestureMask, 254);
    EXPECT_EQ(drawer()->maximumLeftDrawerWidth, 320);
    EXPECT_EQ(drawer()->maximumRightDrawerWidth, 195);

    // The trading calendar is asked once the root is in place.
    ASSERT_TRUE(runMainLoopUntil(
        [&] { return !demo.transport().requests("/futures/base/product/calendar").empty(); }));
    stalled.broker.setStalled(false);
}

// A light theme chosen earlier holds from the first screen on, and every text stays readable.
TEST_F(LaunchTest, WithTheLightThemeStoredTheScreensAreReadableFromTheStart) {
    storeTheme(Theme::light, platform::UserDefaults::standard());
    delegate.didFinishLaunching();
    fc::testing::processUntilIdle();
    EXPECT_EQ(ui::currentAppearance(), ui::Appearance::light);
    ASSERT_TRUE(launchScreen());
    expectReadable(delegate.window()->widget(), "(launch screen)");
    ASSERT_TRUE(runMainLoopUntil([&] { return drawer() != nullptr; }, 20s)) << status();
    fc::testing::processUntilIdle();
    expectReadable(delegate.window()->widget(), "(login over the home list)");
    ShellEnv::navigationController()->pop(false);
    fc::testing::processUntilIdle();
    fc::testing::savePicture("launch_light_stored_home", delegate.window()->widget());
    expectReadable(delegate.window()->widget(), "(home list)");
}

TEST_F(LaunchTest, AnEmptyListIsRetriedThreeTimesThenTheFailureShows) {
    demo.transport().setConfigList({});
    delegate.didFinishLaunching();
    ASSERT_TRUE(runMainLoopUntil([&] { return status() == HotLaunchScreen::kTextInitFailed; }));
    EXPECT_EQ(demo.transport().requests("/config.txt").size(), 4u);
    EXPECT_EQ(launchScreen()->reloadTimes(), 3);
    fc::testing::savePicture("launch_failed", delegate.window()->widget());
    // A return of the network later asks nothing more: the retries are spent.
    delegate.context()->network().report(platform::ReachabilityStatus::notReachable);
    delegate.context()->network().report(platform::ReachabilityStatus::reachableEthernetOrWiFi);
    fc::testing::processUntilIdle();
    EXPECT_EQ(demo.transport().requests("/config.txt").size(), 4u);
}

TEST_F(LaunchTest, WithoutANetworkTheLaunchWaitsForItInsteadOfSpendingRetries) {
    demo.transport().setConfigList({});
    delegate.didFinishLaunching();
    // The machine's own reachability stays out of it; the test says when the network goes.
    delegate.context()->network().stopListening();
    delegate.context()->network().report(platform::ReachabilityStatus::notReachable);
    ASSERT_TRUE(
        runMainLoopUntil([&] { return demo.transport().requests("/config.txt").size() == 1; }));
    runMainLoopUntil([] { return false; }, 200ms);
    EXPECT_EQ(launchScreen()->reloadTimes(), 0);
    EXPECT_EQ(status(), HotLaunchScreen::kTextInitializing);

    // The network comes back with a good list: the first retry loads it.
    demo.transport().setConfigList({demo.transport().selfConfig("演示期货")});
    delegate.context()->network().report(platform::ReachabilityStatus::reachableEthernetOrWiFi);
    ASSERT_TRUE(runMainLoopUntil([&] { return drawer() != nullptr; }, 20s)) << status();
    EXPECT_EQ(demo.transport().requests("/config.txt").size(), 2u);
}

TEST_F(LaunchTest, AListOfPlainServersIsRefusedWhenTheDeploymentDoesNotAllowThem) {
    context().deployment().setAllowPlainLoopback(false);
    delegate.didFinishLaunching();
    ASSERT_TRUE(runMainLoopUntil([&] { return status() == HotLaunchScreen::kTextInitFailed; }));
    EXPECT_FALSE(Env::currentConfig());
    EXPECT_TRUE(demo.transport().requests("/getServerTime").empty());
}

// The decisions of the start without a window: which list is taken, when a download is tried
// again, and the status each step leaves.
TEST(LaunchModelTest, RetriesAreSpentOnlyWhileReachableAndTheFirstListWithBrokersIsTaken) {
    LaunchModel model;
    EXPECT_EQ(model.status(), LaunchModel::kTextInitializing);
    EXPECT_EQ(model.listArrived(false), LaunchModel::ListUse::retry);
    EXPECT_FALSE(model.retry(false));  // no network: wait for it, spend nothing
    EXPECT_EQ(model.reloadTimes(), 0);
    for (int i = 1; i <= LaunchModel::kMaxRetries; ++i) {
        EXPECT_TRUE(model.retry(true));
        EXPECT_EQ(model.reloadTimes(), i);
    }
    EXPECT_FALSE(model.retry(true));
    EXPECT_EQ(model.status(), LaunchModel::kTextInitFailed);

    LaunchModel taken;
    EXPECT_EQ(taken.listArrived(true), LaunchModel::ListUse::use);
    EXPECT_EQ(taken.listArrived(true), LaunchModel::ListUse::ignore);
    EXPECT_FALSE(taken.retry(true));  // a list was taken: nothing more to download
    EXPECT_TRUE(taken.hasLoadConfig());

    EXPECT_TRUE(LaunchModel::networkReturned(false, true));
    EXPECT_FALSE(LaunchModel::networkReturned(true, true));
    EXPECT_FALSE(LaunchModel::networkReturned(false, false));
}

TEST(LaunchModelTest, EachFailedStepLeavesItsText) {
    struct Case {
        bool found;
        bool loaded;
        std::string_view status;
    };
    for (const auto& c : {Case{false, true, LaunchModel::kTextMatchFailed},
                          Case{true, false, LaunchModel::kTextInitFailed},
                          Case{true, true, LaunchModel::kTextInitializing}}) {
        LaunchModel model;
        model.startMatching();
        EXPECT_EQ(model.status(), LaunchModel::kTextMatching);
        if (model.matchingEnded(c.found)) {
            model.startInitializing();
            EXPECT_EQ(model.referenceDataLoaded(c.loaded), c.loaded);
        }
        EXPECT_EQ(model.status(), c.status);
    }
}

}  // namespace
}  // namespace fc
