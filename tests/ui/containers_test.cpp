/*
 * Drives the tab and drawer containers through taps, drags and direct calls on a 390 × 844 window,
 * and checks layout, selection and the order of the screens' appearance events. Recording screens
 * write those events into one shared log, which show() empties once the root screen has settled.
 * Animated changes are examined part-way and again after their end by moving the time forward with
 * advance().
 */
#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qwidget.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ui_driver.h"
#include "ui/animation.h"
#include "ui/drawer_controller.h"
#include "ui/navigation_controller.h"
#include "ui/recording_screen.h"
#include "ui/tab_controller.h"
#include "ui/window.h"

using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace ui {
namespace {

using fc::testing::advance;
using fc::testing::Driver;
using fc::testing::processUntilIdle;
using testing::RecordingScreen;

// Member order matters: driver is built from window.widget(), so window must come before it. The
// log comes before both and is therefore destroyed after them, and the screens held by the derived
// fixtures are gone before it too.
class ContainerTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingScreen> screen(const std::string& name) {
        return Screen::make<RecordingScreen>(name, log);
    }
    // Pending work is finished before the log is cleared, so the root's own load and appear events
    // do not turn up in a test's expected list.
    void show(const std::shared_ptr<Screen>& root) {
        window.setRootScreen(root);
        window.show();
        processUntilIdle();
        log.clear();
    }

    std::vector<std::string> log;
    Window window;
    Driver driver{window.widget()};
};

class TabTest : public ContainerTest {
protected:
    void SetUp() override {
        tabs->setScreens(
            {a, b, c},
            {{"盘口", "i.tab.handicap"}, {"分时", "i.tab.timeline"}, {"K线", "i.tab.kline"}});
        show(tabs);
    }

    // Built after the base class, so the log that screen() hands over already exists.
    std::shared_ptr<RecordingScreen> a = screen("A");
    std::shared_ptr<RecordingScreen> b = screen("B");
    std::shared_ptr<RecordingScreen> c = screen("C");
    std::shared_ptr<TabController> tabs = Screen::make<TabController>();
};

TEST_F(TabTest, TapAsksShouldSelectThenSwitchesAndTellsDidSelect) {
    EXPECT_EQ(tabs->selectedScreen(), a.get());
    EXPECT_TRUE(a->isAppeared());
    EXPECT_FALSE(b->isViewLoaded());  // pages load when first shown

    std::vector<std::string> calls;
    // Returning false vetoes the switch; the pointer comparison lets A and B through.
    tabs->shouldSelect = [&](TabController&, Screen& s) {
        calls.push_back("should");
        return &s != c.get();  // C is refused
    };
    tabs->didSelect = [&](TabController&, Screen&) { calls.push_back("did"); };

    driver.tap(driver.byText("分时"));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_THAT(calls, ElementsAre("should", "did"));
    // The old page is told first, the new one is loaded only then, and the two did events follow
    // once the switch is made.
    EXPECT_THAT(log, ElementsAre("A.willDisappear", "B.load", "B.willAppear", "A.didDisappear",
                                 "B.didAppear"));
    EXPECT_TRUE(tabs->tabButton(1)->isChecked());
    EXPECT_FALSE(tabs->tabButton(0)->isChecked());
    // The page fills the space above the bar (49 + the bottom inset).
    EXPECT_EQ(b->view()->geometry(), QRect(0, 0, 390, 844 - 49 - 34));

    calls.clear();
    driver.tap(driver.byText("K线"));
    // A refused tap asks but never reaches didSelect, and the button of the refused tab must not
    // stay checked.
    EXPECT_THAT(calls, ElementsAre("should"));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_FALSE(tabs->tabButton(2)->isChecked());

    tabs->setSelectedIndex(0);  // in code: no questions asked
    // Still the single entry from the refused tap.
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(tabs->selectedScreen(), a.get());
}

TEST_F(TabTest, CustomTransitionRunsUntilItCompletes) {
    // The pages move in the direction of the tab order. From index 0 to 2 dir is 1, so C travels
    // from x 390 to 0 while A goes from 0 to −390. Passing t.complete to slide() is what ends the
    // transition when the animation is over.
    tabs->transition = [](TabTransition& t) {
        const int w = t.container->width();
        const int dir = t.toIndex > t.fromIndex ? 1 : -1;
        slide({{t.to->view(), QPoint(dir * w, 0), QPoint(0, 0)},
               {t.from->view(), QPoint(0, 0), QPoint(-dir * w, 0)}},
              0.3, t.complete);
    };
    driver.tap(driver.byText("K线"));
    // The did events are missing because the transition has not completed yet.
    EXPECT_THAT(log, ElementsAre("A.willDisappear", "C.load", "C.willAppear"));
    // Half of the 0.3 s slide; the next step brings the total to 350 ms, past its end.
    advance(150ms);
    EXPECT_GT(c->view()->x(), 0);
    EXPECT_LT(c->view()->x(), 390);
    advance(200ms);
    EXPECT_EQ(c->view()->x(), 0);
    EXPECT_FALSE(a->view()->isVisible());
    EXPECT_TRUE(c->isAppeared());
    EXPECT_FALSE(a->isAppeared());
}

TEST_F(TabTest, HiddenBarGivesThePageTheWholeScreen) {
    tabs->setTabBarHidden(true);
    // The page gains the 49 of the bar and the inset of 34 below it.
    EXPECT_EQ(a->view()->geometry(), QRect(0, 0, 390, 844));
    EXPECT_FALSE(tabs->tabBar()->isVisible());
}

// Sets up a drawer container 390 wide whose centre is a navigation controller, with a left drawer
// of 320 and a right one of 195. These widths are the centre offsets the tests expect, positive
// for left and negative for right.
class DrawerTest : public ContainerTest {
protected:
    void SetUp() override {
        drawer->maximumLeftDrawerWidth = 390 - 70;
        drawer->maximumRightDrawerWidth = 390 * 0.5;
        show(drawer);
    }

    std::shared_ptr<RecordingScreen> centre = screen("C");
    std::shared_ptr<NavigationController> nav = Screen::make<NavigationController>(centre);
    std::shared_ptr<RecordingScreen> left = screen("L");
    std::shared_ptr<RecordingScreen> right = screen("R");
    std::shared_ptr<DrawerController> drawer = Screen::make<DrawerController>(nav, left, right);
};

TEST_F(DrawerTest, OpeningSlidesTheCentreByTheDrawerWidth) {
    EXPECT_TRUE(centre->isAppeared());
    EXPECT_FALSE(left->isAppeared());
    // The lookup climbs from the centre screen through the navigation controller to the drawer,
    // but a drawer does not count as its own container.
    EXPECT_EQ(DrawerController::of(*centre), drawer.get());
    EXPECT_EQ(DrawerController::of(*drawer), nullptr);

    bool done = false;
    drawer->openDrawer(DrawerSide::left, true, [&] { done = true; });
    // The centre gets no disappear event, as part of it stays in view; it still counts as appeared
    // once the drawer is open.
    EXPECT_THAT(log, ElementsAre("L.willAppear"));
    advance(150ms);
    EXPECT_GT(drawer->centerOffset(), 0);
    EXPECT_LT(drawer->centerOffset(), 320);
    advance(200ms);
    EXPECT_TRUE(done);
    EXPECT_EQ(drawer->centerOffset(), 320);
    EXPECT_EQ(left->view()->geometry(), QRect(0, 0, 320, 844));
    EXPECT_TRUE(left->isAppeared());
    EXPECT_TRUE(centre->isAppeared());

    // Toggling the other side closes this one first.
    drawer->toggleDrawer(DrawerSide::right, false);
    EXPECT_EQ(drawer->openSide(), DrawerSide::right);
    EXPECT_EQ(drawer->centerOffset(), -195);
    EXPECT_EQ(right->view()->geometry(), QRect(390 - 195, 0, 195, 844));
    EXPECT_FALSE(left->isAppeared());
    EXPECT_FALSE(left->view()->isVisible());
    // The same side again means close, so the offset returns to 0.
    drawer->toggleDrawer(DrawerSide::right, false);
    EXPECT_EQ(drawer->openSide(), DrawerSide::none);
    EXPECT_EQ(drawer->centerOffset(), 0);
    EXPECT_FALSE(right->isAppeared());
}

TEST_F(DrawerTest, GesturesFollowTheMasks) {
    // Mask 0: no pan opens a drawer, from the edge or elsewhere.
    driver.drag(window.widget(), QPoint(5, 400), QPoint(300, 400));
    driver.drag(window.widget(), QPoint(200, 400), QPoint(20, 400));
    EXPECT_EQ(drawer->openSide(), DrawerSide::none);
    EXPECT_EQ(drawer->centerOffset(), 0);

    drawer->openDrawerGestureMask = OpenDrawerGesture::bezelPanningCenterView;
    // A pan from x 200 is ignored although it runs in the opening direction; the same kind of pan
    // from x 5 opens the drawer.
    driver.drag(window.widget(), QPoint(200, 400), QPoint(390, 400));  // not from the edge
    EXPECT_EQ(drawer->openSide(), DrawerSide::none);
    driver.drag(window.widget(), QPoint(5, 400), QPoint(300, 400));
    // Gives the drawer time to slide the rest of the way after the finger lifts.
    advance(400ms);
    EXPECT_EQ(drawer->openSide(), DrawerSide::left);
    EXPECT_EQ(drawer->centerOffset(), 320);

    // Open: the centre is masked, and a tap on it closes the drawer when the mask says so.
    EXPECT_TRUE(driver.byName("drawerMask") != nullptr);
    drawer->closeDrawerGestureMask = 0;
    // With the centre moved by 320, x 350 falls on the strip of it that is still visible, 320 to
    // 390.
    driver.tap(window.widget(), QPoint(350, 500));
    advance(400ms);
    EXPECT_EQ(drawer->openSide(), DrawerSide::left);
    drawer->closeDrawerGestureMask = 254;
    driver.tap(window.widget(), QPoint(350, 500));
    advance(400ms);
    EXPECT_EQ(drawer->openSide(), DrawerSide::none);
    EXPECT_EQ(drawer->centerOffset(), 0);
    EXPECT_EQ(driver.byName("drawerMask"), nullptr);
}

TEST_F(DrawerTest, PanningTheOpenCentreBackClosesIt) {
    drawer->closeDrawerGestureMask = CloseDrawerGesture::panningCenterView;
    // Opened without animation, so the drag can follow without advancing the time.
    drawer->openDrawer(DrawerSide::left, false);
    // Starts at x 370, on the visible strip of the centre.
    driver.drag(window.widget(), QPoint(370, 500), QPoint(100, 500));
    advance(400ms);
    EXPECT_EQ(drawer->openSide(), DrawerSide::none);
    EXPECT_EQ(drawer->centerOffset(), 0);
}

}  // namespace
}  // namespace ui
