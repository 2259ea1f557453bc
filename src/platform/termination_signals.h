#pragma once

#include <functional>
#include <memory>

namespace platform {

class MainLoop;

// Takes SIGINT (Ctrl-C in the terminal) and SIGTERM (the session ending, `kill`) on the main loop
// instead of letting them end the process at once: while this object lives, each such signal
// runs `onSignal` with the signal's number as an ordinary handler of `loop`, where it may do
// anything (the app quits as it does when its window closes). No work runs inside the raw signal
// handler. Make it on the main loop's thread; the signals end the process again once it is gone.
class TerminationSignals {
public:
    TerminationSignals(MainLoop& loop, std::function<void(int)> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform
