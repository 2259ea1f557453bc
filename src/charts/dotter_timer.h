#pragma once

#include <memory>

namespace platform {
class Timer;
}  // namespace platform

namespace fc {

// The screen that a ticker drives; `fire` runs on the main loop about once a second.
class DotterTimerDelegate {
public:
    virtual ~DotterTimerDelegate() = default;
    virtual void fire() {}
};

// A once-a-second ticker on the app clock, like a display link at `interval` frames a second:
// created paused, started and stopped by the screen it drives. Each tick queues one call of the
// delegate's `fire` on the main loop; the delegate is held weakly, so a tick after the screen
// has gone does nothing. Main thread only.
class DisplayLinkTicker {
public:
    DisplayLinkTicker();
    virtual ~DisplayLinkTicker();
    DisplayLinkTicker(const DisplayLinkTicker&) = delete;
    DisplayLinkTicker& operator=(const DisplayLinkTicker&) = delete;

    int interval = 1;  // ticks a second
    std::weak_ptr<DotterTimerDelegate> delegate;

    // Makes a paused display link when there is none; keeps the one there is.
    void setupDisplayLink();
    // Replaces the display link by a new running one: two starts never leave two running.
    void start();
    // Pauses and drops the display link; nothing when there is none.
    void stop();

    bool hasDisplayLink() const { return link_ != nullptr; }
    bool isRunning() const;

private:
    struct DisplayLink;
    void onTimer();

    std::unique_ptr<DisplayLink> link_;
    std::shared_ptr<bool> alive_;
};

// The ticker of the K-line screen.
class DotterTimer : public DisplayLinkTicker {
public:
    static DotterTimer& shared();
};

// The ticker of the time-line screen.
class TimeLineDotterTimer : public DisplayLinkTicker {
public:
    static TimeLineDotterTimer& shared();
};

}  // namespace fc
