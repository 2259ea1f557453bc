/*
 * Checks that Qt's events, timers, socket notifiers and animations are all driven by the app's own
 * main loop and clock. Tests queue work on the Qt side, then poll or advance the shared loop and
 * look at what ran. Time passes only through advance(), so due times can be checked to the
 * millisecond. The last tests of the dispatcher turn this round: Qt's exec() runs, and the app's
 * handlers and stop() must work inside it.
 */
#include "qtplatform/loop_event_dispatcher.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qeventloop.h>
#include <QtCore/qpointer.h>
#include <QtCore/qpropertyanimation.h>
#include <QtCore/qsocketnotifier.h>
#include <QtCore/qtimer.h>
#include <QtWidgets/qwidget.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "platform/main_loop.h"
#include "platform/timer.h"
#include "support/ui_driver.h"

using namespace std::chrono_literals;

namespace platform {
namespace {

using fc::testing::advance;
using fc::testing::processUntilIdle;

// The shared loop is the one that serves Qt here; a MainLoop local to a test would not deliver
// Qt's events.
MainLoop& loop() {
    return MainLoop::shared();
}

TEST(LoopEventDispatcherTest, IsTheApplicationsDispatcher) {
    EXPECT_NE(dynamic_cast<LoopEventDispatcher*>(QCoreApplication::eventDispatcher()), nullptr);
}

TEST(LoopEventDispatcherTest, PostedEventsAndDeferredDeletesRunOnTheLoop) {
    int calls = 0;
    QObject receiver;
    // A queued call is posted to the receiver, so nothing runs until the loop is polled.
    QMetaObject::invokeMethod(
        &receiver, [&] { ++calls; }, Qt::QueuedConnection);
    EXPECT_EQ(calls, 0);
    loop().poll();
    EXPECT_EQ(calls, 1);

    QPointer<QObject> doomed = new QObject;
    doomed->deleteLater();
    loop().poll();
    // QPointer turns null when its object is destroyed, which shows that the deferred delete ran.
    EXPECT_TRUE(doomed.isNull());
}

TEST(LoopEventDispatcherTest, QtTimersRunOnTheAppClockBesideTheAppsTimers) {
    std::vector<std::string> order;
    QTimer qt;
    qt.setInterval(100);
    QObject::connect(&qt, &QTimer::timeout, [&] { order.push_back("qt"); });
    qt.start();
    Timer app(loop());
    app.start(150ms, [&] { order.push_back("app"); });

    advance(99ms, 1ms);
    EXPECT_TRUE(order.empty());  // the clock is frozen: real time does not count
    // 99 of the 100 ms have passed on the app clock, and Qt's own remaining time agrees.
    EXPECT_EQ(qt.remainingTime(), 1);
    advance(1ms, 1ms);
    EXPECT_EQ(order, (std::vector<std::string>{"qt"}));
    // Runs from 100 to 200 ms: the app's timer is due at 150 and the repeating Qt timer again at
    // 200, which gives this order.
    advance(100ms, 10ms);
    EXPECT_EQ(order, (std::vector<std::string>{"qt", "app", "qt"}));

    qt.stop();
    advance(1s);
    EXPECT_EQ(order.size(), 3u);

    bool once = false;
    QTimer::singleShot(500, [&] { once = true; });
    advance(499ms, 1ms);
    EXPECT_FALSE(once);
    advance(1ms, 1ms);
    EXPECT_TRUE(once);
}

TEST(LoopEventDispatcherTest, TimerKilledInItsOwnHandlerDoesNotFireAgain) {
    QTimer timer;
    timer.setInterval(10);
    int fired = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++fired;
        timer.stop();
        // Restarted at 10 ms, it is due at 40: the count is still 1 at 39 ms and becomes 2 one
        // step later.
        timer.start(30);  // restarting replaces the schedule
    });
    timer.start();
    advance(10ms, 1ms);
    EXPECT_EQ(fired, 1);
    advance(29ms, 1ms);
    EXPECT_EQ(fired, 1);
    advance(1ms, 1ms);
    EXPECT_EQ(fired, 2);
}

// Qt's notifiers are level-triggered: one that is not read keeps firing, one that is read stops.
TEST(LoopEventDispatcherTest, SocketNotifiersAreLevelTriggered) {
    // A connected pair: the notifier watches fds[0], and the test writes to fds[1].
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    QSocketNotifier notifier(fds[0], QSocketNotifier::Read);
    int activations = 0;
    bool drain = false;
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        ++activations;
        if (drain) {
            char buffer[16];
            // One read empties the socket, since a single byte is written at a time and the buffer
            // holds 16.
            EXPECT_GT(::read(fds[0], buffer, sizeof buffer), 0);
        }
    });
    loop().poll();
    EXPECT_EQ(activations, 0);

    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    // Unread data keeps it firing (a loop that polls until idle would never end here).
    loop().runFor(5s, [&] { return activations >= 3; });
    EXPECT_GE(activations, 3);

    drain = true;
    loop().poll();
    // Taken after the poll that drained the socket, so any later increase would be a false
    // activation.
    const int afterDrain = activations;
    loop().poll();
    EXPECT_EQ(activations, afterDrain);  // read: quiet again, no stale edge

    notifier.setEnabled(false);
    ASSERT_EQ(::write(fds[1], "y", 1), 1);
    loop().poll();
    EXPECT_EQ(activations, afterDrain);
    notifier.setEnabled(true);  // data that came while disabled is reported at once
    loop().poll();
    EXPECT_EQ(activations, afterDrain + 1);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(LoopEventDispatcherTest, NestedQtLoopRunsTheAppsHandlersAndQuits) {
    QEventLoop nested;
    bool appHandlerRan = false;
    Timer quit(loop());
    boost::asio::post(loop().context(), [&] { appHandlerRan = true; });
    // quit() has no effect before exec() has started, so it is reached from inside: the Qt timer
    // fires in the nested loop and starts an app timer, whose callback quits. Both kinds of timer
    // must work for exec() to return.
    QTimer::singleShot(0, [&] { quit.start(0ms, [&] { nested.quit(); }); });
    EXPECT_EQ(nested.exec(), 0);
    EXPECT_TRUE(appHandlerRan);
}

TEST(LoopEventDispatcherTest, StoppingTheMainLoopEndsExec) {
    // Posted rather than called, so that the stop happens once exec() is running.
    loop().post([] { MainLoop::shared().stop(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST(ClockAnimationDriverTest, AnimationsFollowTheAppClock) {
    QWidget w;
    QPropertyAnimation animation(&w, "pos");
    animation.setStartValue(QPoint(0, 0));
    animation.setEndValue(QPoint(300, 0));
    animation.setDuration(300);
    animation.start();
    processUntilIdle();
    EXPECT_EQ(w.x(), 0);
    advance(150ms);
    // The default easing is linear, so half of 300 ms gives about half of 300 pixels. The margin
    // allows for animation steps that do not land exactly on 150 ms.
    EXPECT_NEAR(w.x(), 150, 20);
    advance(200ms);
    // 350 ms have passed in all, and the position stays at the end value instead of overshooting.
    EXPECT_EQ(w.x(), 300);
    EXPECT_EQ(animation.state(), QAbstractAnimation::Stopped);
}

}  // namespace
}  // namespace platform
