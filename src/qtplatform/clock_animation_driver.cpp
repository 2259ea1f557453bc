/*
 * Feeds Qt's animations from `Clock`: while the driver runs, each tick of a basic timer calls
 * advance(), and elapsed() gives the whole milliseconds since start(), so 16,700,000 ns reads as
 * 16.
 */
#include "qtplatform/clock_animation_driver.h"

#include <QtCore/qcoreevent.h>

#include <chrono>

#include "platform/clock.h"

namespace platform {

namespace {

constexpr int kFrameMs = 16;

std::int64_t clockNs() {
    return Clock::now().time_since_epoch().count();
}

}  // namespace

ClockAnimationDriver::ClockAnimationDriver() : QAnimationDriver(nullptr) {}

qint64 ClockAnimationDriver::elapsed() const {
    if (!isRunning()) return 0;
    return (clockNs() - startNs_) / 1'000'000;
}

void ClockAnimationDriver::start() {
    // Set before the base class marks the driver running, as elapsed() counts from it from then
    // on.
    startNs_ = clockNs();
    tick_.start(kFrameMs, Qt::PreciseTimer, this);
    QAnimationDriver::start();
}

void ClockAnimationDriver::stop() {
    tick_.stop();
    QAnimationDriver::stop();
}

void ClockAnimationDriver::timerEvent(QTimerEvent* event) {
    if (event->timerId() == tick_.timerId()) {
        advance();
        return;
    }
    QAnimationDriver::timerEvent(event);
}

}  // namespace platform
