#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "platform/clock.h"

namespace boost::asio {
class io_context;
}

namespace platform {

// The app's one main loop. Screens, the hub, socket events and REST completions all run on it.
class MainLoop {
public:
    MainLoop();
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    static MainLoop& shared();

    boost::asio::io_context& context();

    // Queues `work` to run on the main loop; callable from any thread.
    void post(std::function<void()> work);

    // Runs until `stop` is called.
    void run();
    void stop();

    // Runs ready handlers only, without waiting; returns how many ran.
    std::size_t poll();

    // Runs handlers for `realTime` of real time, or until `done` returns true (tests).
    std::size_t runFor(std::chrono::milliseconds realTime, const std::function<bool()>& done = {});

    // Makes `d` pass on the app's clock in steps of at most `step`, running whatever becomes due
    // after each step, so a repeating timer fires once per period.
    void advance(Clock::duration d, Clock::duration step = std::chrono::milliseconds(10));

    // True on the thread that is running this loop, or when no thread runs it yet.
    bool isLoopThread() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Where a call was made: the file, line and function of the caller when taken as a default
// argument. The compiler builtins behind it exist in every compiler the project builds with,
// including those whose standard library declares no std::source_location.
struct CallSite {
    const char* file = "";
    unsigned line = 0;
    const char* function = "";

    static constexpr CallSite current(const char* file = __builtin_FILE(),
                                      unsigned line = __builtin_LINE(),
                                      const char* function = __builtin_FUNCTION()) noexcept {
        return {file, line, function};
    }
};

// A cheap check that the caller runs on the main thread: the thread that made the shared main
// loop. In debug and sanitizer builds a call from any other thread prints where it came from
// and aborts; before the shared loop exists every thread passes. Release builds (NDEBUG) check
// nothing.
#ifdef NDEBUG
inline void assertOnMainLoop(CallSite = CallSite::current()) {}
#else
void assertOnMainLoop(CallSite where = CallSite::current());
#endif

}  // namespace platform
