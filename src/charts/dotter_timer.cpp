/*
 * Calls a delegate at a steady rate from a repeating main-loop timer. start() builds a DisplayLink
 * and arms its timer, each tick posts a call to the delegate, and stop() cancels the timer and
 * drops the link. The shared flag alive_ lets a posted call notice that its ticker is gone.
 */
#include "charts/dotter_timer.h"

#include <algorithm>
#include <chrono>

#include "platform/main_loop.h"
#include "platform/timer.h"

namespace fc {

struct DisplayLinkTicker::DisplayLink {
    platform::Timer timer;
    bool paused = true;
    int framesPerSecond = 1;
};

DisplayLinkTicker::DisplayLinkTicker() : alive_(std::make_shared<bool>(true)) {}

DisplayLinkTicker::~DisplayLinkTicker() {
    // The timer goes first, so no new tick can post a call.
    stop();
    *alive_ = false;
}

void DisplayLinkTicker::setupDisplayLink() {
    if (link_) return;
    link_ = std::make_unique<DisplayLink>();
    link_->paused = true;
    // `interval` is used as ticks per second, at least 1, which also keeps start() from dividing
    // by zero.
    link_->framesPerSecond = std::max(1, interval);
}

void DisplayLinkTicker::start() {
    // Dropping the old link makes a restart read `interval` again; setupDisplayLink keeps an
    // existing one.
    stop();
    setupDisplayLink();
    link_->paused = false;
    // Four ticks per second give a period of 0.25 s.
    const auto period = std::chrono::duration_cast<platform::Clock::duration>(
        std::chrono::duration<double>(1.0 / link_->framesPerSecond));
    link_->timer.startRepeating(period, [this] { onTimer(); });
}

void DisplayLinkTicker::stop() {
    if (!link_) return;
    link_->paused = true;
    link_->timer.cancel();
    link_.reset();
}

bool DisplayLinkTicker::isRunning() const {
    return link_ && !link_->paused;
}

void DisplayLinkTicker::onTimer() {
    // The delegate is called one loop turn later, as a block queued on the main queue would be.
    platform::MainLoop::shared().post([alive = std::weak_ptr<bool>(alive_), this] {
        auto stillThere = alive.lock();
        // `this` may be touched only after this check.
        if (!stillThere || !*stillThere) return;
        if (auto d = delegate.lock()) d->fire();
    });
}

DotterTimer& DotterTimer::shared() {
    // Created once and never deleted, so no destructor runs at exit.
    static DotterTimer* ticker = [] {
        auto* t = new DotterTimer();
        t->setupDisplayLink();
        return t;
    }();
    return *ticker;
}

TimeLineDotterTimer& TimeLineDotterTimer::shared() {
    static TimeLineDotterTimer* ticker = [] {
        auto* t = new TimeLineDotterTimer();
        t->setupDisplayLink();
        return t;
    }();
    return *ticker;
}

}  // namespace fc
