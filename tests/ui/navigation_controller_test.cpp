/*
 * Checks the order of lifecycle calls, the geometry and the ownership of screens that are pushed
 * onto a navigation stack or presented over one another. Recording screens write their calls into
 * one shared log, so an expected list fixes the order across screens and not just within one. Each
 * test builds a shown window, starts from an empty log and moves the animations on with advance(),
 * looking at the state both during a slide and after it.
 */
#include "ui/navigation_controller.h"

#include <QtWidgets/qwidget.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ui_driver.h"
#include "ui/recording_screen.h"
#include "ui/window.h"

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace ui {
namespace {

using fc::testing::advance;
using testing::RecordingScreen;

class NavigationTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingScreen> screen(const std::string& name) {
        return Screen::make<RecordingScreen>(name, log);
    }
    // A shown window whose root is a navigation stack on `root`; the log starts empty.
    std::shared_ptr<NavigationController> showStack(const std::shared_ptr<Screen>& root) {
        auto nav = Screen::make<NavigationController>(root);
        window.setRootScreen(nav);
        window.show();
        fc::testing::processUntilIdle();
        // Loading and showing the root logs calls of its own, so the events are drained first and
        // the log is cleared last.
        log.clear();
        return nav;
    }

    // Declared before the window and so destroyed after it: the screens hold a reference to this
    // vector and may still be in the window when it goes away.
    std::vector<std::string> log;
    Window window;
};

TEST_F(NavigationTest, PushSlidesTheNewScreenInAndCallsTheLifecycleInOrder) {
    auto a = screen("A");
    auto nav = showStack(a);
    auto b = screen("B");
    nav->push(b, true);
    // push() makes these calls before it returns; the matching "did" calls wait for the end of the
    // slide.
    EXPECT_THAT(log, ElementsAre("B.load", "B.willAppear", "A.willDisappear"));
    EXPECT_EQ(b->navigationController(), nav.get());

    log.clear();
    advance(150ms);
    EXPECT_THAT(log, IsEmpty());  // still sliding
    const int x = b->view()->x();
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 390);
    EXPECT_LT(a->view()->x(), 0);
    // The covered screen moves more slowly than the new one, by at most a third of the width: 390
    // / 3 = 130.
    EXPECT_GE(a->view()->x(), -130);

    advance(250ms);
    EXPECT_THAT(log, ElementsAre("A.didDisappear", "B.didAppear"));
    EXPECT_EQ(b->view()->geometry(), QRect(0, 0, 390, 844));
    EXPECT_FALSE(a->view()->isVisible());
    EXPECT_TRUE(b->isAppeared());
    EXPECT_FALSE(a->isAppeared());
}

TEST_F(NavigationTest, PopRemovesTheTopScreenAndReleasesIt) {
    auto a = screen("A");
    auto nav = showStack(a);
    // The inner scope gives up the test's own reference to B, so that only the stack keeps it
    // alive until the pop.
    std::weak_ptr<RecordingScreen> weakB;
    {
        auto b = screen("B");
        weakB = b;
        nav->push(b, false);
    }
    log.clear();
    auto popped = nav->pop(true);
    // The caller receives the screen at once, while its slide is still to run.
    EXPECT_EQ(popped, weakB.lock());
    EXPECT_THAT(log, ElementsAre("A.willAppear", "B.willDisappear"));
    advance(400ms);
    EXPECT_THAT(log,
                ElementsAre("A.willAppear", "B.willDisappear", "B.didDisappear", "A.didAppear"));
    EXPECT_EQ(popped->parent(), nullptr);
    EXPECT_EQ(nav->top(), a.get());
    popped.reset();
    // Proves that neither the controller nor the finished animation still holds the screen.
    EXPECT_TRUE(weakB.expired());

    EXPECT_EQ(nav->pop(true), nullptr);  // the root stays
    EXPECT_EQ(nav->screens().size(), 1u);
}

TEST_F(NavigationTest, PopToRootSkipsTheScreensInBetween) {
    auto a = screen("A");
    auto nav = showStack(a);
    auto b = screen("B");
    auto c = screen("C");
    nav->push(b, false);
    nav->push(c, false);
    log.clear();
    auto removed = nav->popToRoot(false);
    // The removed screens come back in stack order, the lowest first.
    EXPECT_THAT(removed, ElementsAre(std::shared_ptr<Screen>(b), std::shared_ptr<Screen>(c)));
    // B was already covered by C and stays off screen, so it gets no calls.
    EXPECT_THAT(log,
                ElementsAre("A.willAppear", "C.willDisappear", "C.didDisappear", "A.didAppear"));
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_TRUE(a->view()->isVisible());
}

TEST_F(NavigationTest, PushDuringASlideFinishesTheRunningOneFirst) {
    auto a = screen("A");
    auto nav = showStack(a);
    auto b = screen("B");
    auto c = screen("C");
    nav->push(b, true);
    advance(50ms);
    // Only 50 ms into B's slide. The running slide is completed on the spot, so A and B get their
    // "did" calls before C is even loaded.
    nav->push(c, true);
    // B arrived before C started.
    EXPECT_THAT(log, ElementsAre("B.load", "B.willAppear", "A.willDisappear", "A.didDisappear",
                                 "B.didAppear", "C.load", "C.willAppear", "B.willDisappear"));
    advance(400ms);
    EXPECT_EQ(nav->top(), c.get());
    EXPECT_TRUE(c->isAppeared());
    EXPECT_FALSE(b->isAppeared());
}

TEST_F(NavigationTest, TheShownScreenFollowsTheWindowSize) {
    auto a = screen("A");
    auto nav = showStack(a);
    // Showing the window may already have caused layouts, so only the increase counts.
    const int before = a->layouts;
    window.resize({320, 568});
    fc::testing::processUntilIdle();
    EXPECT_EQ(a->view()->size(), QSize(320, 568));
    EXPECT_GT(a->layouts, before);
}

// Shares the fixture and its helpers but gives the presentation tests a suite name of their own.
class PresentationTest : public NavigationTest {};

TEST_F(PresentationTest, FullScreenCoversThePresenterUntilDismissed) {
    auto a = screen("A");
    showStack(a);
    auto m = screen("M");
    bool presented = false;
    a->present(m, true, [&] { presented = true; });
    EXPECT_THAT(log, ElementsAre("M.load", "M.willAppear", "A.willDisappear"));
    EXPECT_FALSE(presented);
    advance(150ms);
    EXPECT_GT(m->view()->y(), 0);  // rising from the bottom
    advance(200ms);
    EXPECT_TRUE(presented);
    EXPECT_EQ(m->view()->geometry(), QRect(0, 0, 390, 844));
    EXPECT_EQ(m->presentingScreen(), a.get());
    EXPECT_EQ(a->presentedScreen(), m);
    // The presenter is inside a stack, but a presented screen does not become part of it.
    EXPECT_EQ(m->navigationController(), nullptr);

    log.clear();
    bool dismissed = false;
    // M presents nothing itself, so the request closes M rather than something above it.
    m->dismiss(true, [&] { dismissed = true; });  // the presented screen closes itself
    advance(350ms);
    EXPECT_TRUE(dismissed);
    // Here the leaving screen is told first, whereas a pop tells the returning screen first.
    EXPECT_THAT(log,
                ElementsAre("M.willDisappear", "A.willAppear", "M.didDisappear", "A.didAppear"));
    EXPECT_EQ(a->presentedScreen(), nullptr);
    EXPECT_EQ(m->presentingScreen(), nullptr);
    EXPECT_FALSE(m->view()->isVisible());
}

TEST_F(PresentationTest, OverCurrentContextLeavesThePresenterOnScreen) {
    auto a = screen("A");
    showStack(a);
    auto sheet = screen("S");
    // Set before presenting, since the style decides whether the presenter gets disappear calls.
    sheet->presentationStyle = PresentationStyle::overCurrentContext;
    a->present(sheet, false);
    EXPECT_THAT(log, ElementsAre("S.load", "S.willAppear", "S.didAppear"));
    EXPECT_TRUE(a->isAppeared());
    EXPECT_TRUE(a->view()->isVisible());
    EXPECT_EQ(sheet->view()->geometry(), QRect(0, 0, 390, 844));

    // Presenting from a screen that already presents stacks on the top-most one.
    auto second = screen("T");
    a->present(second, false);
    // A already presents S, so S becomes the presenter although the call was made on A.
    EXPECT_EQ(second->presentingScreen(), sheet.get());
    EXPECT_FALSE(sheet->isAppeared());  // T covers it

    log.clear();
    a->dismiss(false);  // takes the whole chain above A away; S does not show up in between
    // S had already disappeared under T, and A never left the screen, so neither logs anything
    // here.
    EXPECT_THAT(log, ElementsAre("T.willDisappear", "T.didDisappear"));
    EXPECT_TRUE(a->isAppeared());
    EXPECT_EQ(a->presentedScreen(), nullptr);
    EXPECT_EQ(sheet->presentedScreen(), nullptr);
}

TEST_F(PresentationTest, PresentedScreensFollowTheWindowSize) {
    auto a = screen("A");
    showStack(a);
    auto m = screen("M");
    a->present(m, false);
    auto sheet = screen("S");
    sheet->presentationStyle = PresentationStyle::overCurrentContext;
    // Puts two presented screens above A, so the resize has to reach the whole chain.
    m->present(sheet, false);

    window.resize({430, 932});
    fc::testing::processUntilIdle();
    EXPECT_EQ(m->view()->geometry(), QRect(0, 0, 430, 932));
    EXPECT_EQ(sheet->view()->geometry(), QRect(0, 0, 430, 932));

    // Once dismissed, a screen no longer follows the window it left.
    a->dismiss(false);
    window.resize({390, 844});
    fc::testing::processUntilIdle();
    EXPECT_EQ(m->view()->size(), QSize(430, 932));
    EXPECT_EQ(a->view()->size(), QSize(390, 844));
}

}  // namespace
}  // namespace ui
