/*
 * Checks tap, long press, pan, swipe and pinch recognizers attached to a plain widget, with the
 * driver supplying the input. Most tests log the states passed to the recognizer's action
 * callback. A gesture that fails makes no callback, so failure is read from state() while the log
 * stays empty. One test covers two recognizers that depend on each other.
 */
#include "ui/gesture.h"

#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qwidget.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ui_driver.h"

using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace ui {
namespace {

using fc::testing::Driver;

// The button covers x 100 to 200 and y 100 to 150 of the host, so presses can land on a child or
// on bare host.
class GestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(390, 600);
        child = new QPushButton("按钮", &host);
        child->setGeometry(100, 100, 100, 50);
        host.show();
    }
    // Notes the states the recognizer reports.
    static void record(GestureRecognizer& g, std::vector<GestureState>& log) {
        // Sets the action, replacing any earlier one, and keeps a reference to the caller's log,
        // so a test can clear the log between strokes.
        g.action = [&log](GestureRecognizer& r) { log.push_back(r.state()); };
    }

    QWidget host;
    QPushButton* child = nullptr;
    Driver driver{&host};
};

TEST_F(GestureTest, TapSeesPressesOnChildrenWhichStillGetTheirClick) {
    TapGesture tap(&host);
    std::vector<GestureState> log;
    record(tap, log);
    int clicks = 0;
    QObject::connect(child, &QPushButton::clicked, [&] { ++clicks; });
    driver.tap(child);
    EXPECT_THAT(log, ElementsAre(GestureState::ended));
    // The middle of the button in host coordinates: 100 + 100 / 2 and 100 + 50 / 2.
    EXPECT_EQ(tap.location(), QPointF(150, 125));
    EXPECT_EQ(clicks, 1);

    driver.drag(&host, QPoint(10, 10), QPoint(60, 10));  // moved away: no tap
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(tap.state(), GestureState::failed);

    tap.enabled = false;
    driver.tap(&host);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(GestureTest, LongPressBeginsAfterHalfASecondOnTheAppClock) {
    LongPressGesture press(&host);
    std::vector<GestureState> log;
    record(press, log);
    // 450 ms is just short of the limit, so the release fails the press without a callback; 550 ms
    // is just past it.
    driver.longPress(&host, 450ms);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(press.state(), GestureState::failed);
    driver.longPress(&host, 550ms);
    EXPECT_THAT(log, ElementsAre(GestureState::began, GestureState::ended));
}

TEST_F(GestureTest, PanReportsTranslationAndVelocity) {
    PanGesture pan(&host);
    std::vector<QPointF> translations;
    pan.action = [&](GestureRecognizer&) { translations.push_back(pan.translation()); };
    // 200 points in 10 steps over one second gives 20 points every 0.1 s, from which the first
    // translation and the velocity below follow.
    driver.drag(&host, QPoint(50, 300), QPoint(250, 300), 1000ms, 10);
    ASSERT_GE(translations.size(), 3u);
    EXPECT_EQ(translations.front(), QPointF(20, 0));  // began past the slop
    EXPECT_EQ(translations.back(), QPointF(200, 0));
    EXPECT_NEAR(pan.velocity().x(), 200.0, 1.0);  // 20 points per 0.1 s
    EXPECT_EQ(pan.state(), GestureState::ended);
}

TEST_F(GestureTest, PanThatRequiresASwipeToFailWaitsForIt) {
    PanGesture pan(&host);
    SwipeGesture swipe(&host, SwipeGesture::left | SwipeGesture::right);
    // The pan is held back until the swipe has failed, so which one reports depends on the speed
    // and direction of the stroke.
    pan.requireToFail(&swipe);
    std::vector<GestureState> pans;
    std::vector<GestureState> swipes;
    record(pan, pans);
    record(swipe, swipes);

    // Quick: the swipe wins and the pan never starts.
    driver.swipe(&host, QPoint(300, 300), QPoint(100, 300));
    EXPECT_THAT(swipes, ElementsAre(GestureState::ended));
    EXPECT_EQ(swipe.direction(), SwipeGesture::left);
    EXPECT_TRUE(pans.empty());
    EXPECT_EQ(pan.state(), GestureState::failed);

    // Slow: the swipe runs out of time, then the pan begins with the distance covered so far.
    swipes.clear();
    // Only 20 points in a whole second, too slow for a swipe but enough for a pan.
    driver.drag(&host, QPoint(100, 300), QPoint(120, 300), 1000ms, 10);
    EXPECT_TRUE(swipes.empty());
    // front() and back() need at least one entry, hence the ASSERT.
    ASSERT_FALSE(pans.empty());
    EXPECT_EQ(pans.front(), GestureState::began);
    EXPECT_EQ(pans.back(), GestureState::ended);

    // A vertical stroke is not an allowed swipe: it fails at once and the pan goes ahead.
    pans.clear();
    driver.swipe(&host, QPoint(200, 400), QPoint(200, 200));
    EXPECT_TRUE(swipes.empty());
    EXPECT_EQ(pans.front(), GestureState::began);
}

TEST_F(GestureTest, PinchReportsTheScale) {
    PinchGesture pinch(&host);
    std::vector<GestureState> log;
    record(pinch, log);
    // The distance between the fingers doubles from 100 to 200, so the scale is 2.0; the location
    // is the midpoint.
    driver.pinch(&host, QPoint(200, 300), 100, 200);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), GestureState::began);
    EXPECT_EQ(log.back(), GestureState::ended);
    EXPECT_DOUBLE_EQ(pinch.scale(), 2.0);
    EXPECT_EQ(pinch.location(), QPointF(200, 300));

    log.clear();
    driver.pinch(&host, QPoint(200, 300), 100, 102);  // under 5 %: nothing
    EXPECT_TRUE(log.empty());
}

TEST_F(GestureTest, RecognizerOnAnotherViewSeesNothing) {
    QWidget other(&host);
    other.setGeometry(0, 400, 100, 100);
    // A child added after its parent was shown stays hidden until it is shown itself.
    other.show();
    TapGesture tap(&other);
    int taps = 0;
    tap.action = [&](GestureRecognizer&) { ++taps; };
    // The button lies at y 100 to 150, well clear of the other view, which starts at y 400.
    driver.tap(child);
    EXPECT_EQ(taps, 0);
    driver.tap(&other);
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace ui
