// The app goes to the background when its window is minimised or hidden, and the live
// connections stop ten seconds later; they start again when the window is back. Focus moving
// to another window is no trip to the background.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/app_activity_watcher.h"
#include "base/app_events.h"
#include "broker_peer.h"
#include "model/data_cache.h"
#include "net/data_dispatcher.h"
#include "net/data_dispatcher_behavior.h"
#include "net/socket.h"
#include "support/ui_driver.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

// Wires one window, a watcher on it and a hub to the same AppEvents, so a test changes only the
// window and then reads the result at two points: the events in `posted` and the hub's working
// state.
class AppActivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::resetNetState();
        window.resize(200, 300);
        window.show();
        testing::processUntilIdle();
        hub.behavior().followAppEvents(events);
        // Connected only after the window has been shown and the loop has gone idle, so nothing
        // posted by that first show lands in `posted`.
        observations.push_back(
            events.appWillResignActive.connect([this] { posted.push_back("resign"); }));
        observations.push_back(
            events.appDidBecomeActive.connect([this] { posted.push_back("active"); }));
    }
    // Runs before the members are destroyed, so the sockets and the hub still exist during the
    // reset.
    void TearDown() override { testing::resetNetState(); }

    bool working() { return hub.rectifier().shouldWorking(); }

    // Declaration order matters from here on: the hub is built from the sockets and the cache, and
    // the watcher from the window and these events, so each must come after what it is given and
    // is destroyed before it.
    AppEvents events;
    Socket market{[] { return std::string(); }, SocketType::market, platform::MainLoop::shared()};
    Socket trade{[] { return std::string(); }, SocketType::trade, platform::MainLoop::shared()};
    DataCache quoteCache;
    DataDispatcher hub{market, trade, platform::MainLoop::shared(), quoteCache};
    QWidget window;
    AppActivityWatcher watcher{&window, events};
    std::vector<Connection> observations;
    std::vector<std::string> posted;
};

TEST_F(AppActivityTest, LeavingStopsTheHubAfterTenSecondsAndComingBackStartsIt) {
    // Both ways run on the same window, so `comeBack` has to undo `leave` completely or the next
    // round starts in the background.
    struct Way {
        const char* name;
        std::function<void(QWidget&)> leave, comeBack;
    };
    const Way ways[] = {
        {"minimise", [](QWidget& w) { w.showMinimized(); }, [](QWidget& w) { w.showNormal(); }},
        {"hide", [](QWidget& w) { w.hide(); }, [](QWidget& w) { w.show(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        posted.clear();
        way.leave(window);
        testing::processUntilIdle();
        EXPECT_EQ(posted, std::vector<std::string>{"resign"});
        EXPECT_FALSE(watcher.isActive());

        // The two steps bracket the ten-second limit: at 9.9 s the hub still works, at 10.1 s it
        // has stopped.
        testing::advance(9900ms);
        EXPECT_TRUE(working());
        testing::advance(200ms);
        EXPECT_FALSE(working());

        way.comeBack(window);
        testing::processUntilIdle();
        // `posted` is not cleared between leaving and returning, so it holds the whole round in
        // order.
        EXPECT_EQ(posted, (std::vector<std::string>{"resign", "active"}));
        EXPECT_TRUE(watcher.isActive());
        EXPECT_TRUE(working());
    }
}

TEST_F(AppActivityTest, OnlyTheFirstWayOutAndTheWayBackArePosted) {
    window.showMinimized();
    window.hide();  // already in the background
    window.show();  // shown, but still minimised
    testing::processUntilIdle();
    EXPECT_EQ(posted, std::vector<std::string>{"resign"});
    window.showNormal();
    testing::processUntilIdle();
    EXPECT_EQ(posted, (std::vector<std::string>{"resign", "active"}));
}

TEST_F(AppActivityTest, FocusMovingToAnotherWindowPostsNothing) {
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    other.setFocus();
    testing::processUntilIdle();
    // Without this check the test could pass with the focus never having moved.
    ASSERT_EQ(QApplication::activeWindow(), &other);
    window.activateWindow();
    testing::processUntilIdle();
    // Eleven seconds outlasts the ten-second delay, so a stop wrongly set off by the focus change
    // would show in `working()`.
    testing::advance(11s);
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(watcher.isActive());
    EXPECT_TRUE(working());
}

}  // namespace
}  // namespace fc
