/*
 * Wraps a Boost.Asio io_context as the app's loop; run, poll, runFor and advance run its handlers
 * on the calling thread. Each of them records that thread for isLoopThread, while assertOnMainLoop
 * compares against the thread that first asked for the shared loop. advance moves the app's clock,
 * then makes the reactor look at its timers again before it polls.
 */
#include "platform/main_loop.h"

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/asio_timer.h"

namespace platform {

struct MainLoop::Impl {
    boost::asio::io_context context{1};
    std::atomic<std::thread::id> runner{};
    // The reactor learns of a moved clock only when its earliest timer changes; a timer that is
    // already due makes it look at every timer again.
    AsioTimer kick{context};

    void recheckTimers() {
        // The clock's epoch lies in the past, so this wait is due at once; setting the expiry also
        // cancels a wait left from an earlier call.
        kick.expires_at(Clock::time_point{});
        kick.async_wait([](const boost::system::error_code&) {});
    }
};

MainLoop::MainLoop() : impl_(std::make_unique<Impl>()) {}
MainLoop::~MainLoop() = default;

namespace {

// The thread that made the shared loop; none before.
std::atomic<std::thread::id> mainThread{};

}  // namespace

MainLoop& MainLoop::shared() {
    static MainLoop* loop = [] {
        // The first caller's thread becomes the main one, so the first call belongs on the thread
        // that will run the loop.
        mainThread.store(std::this_thread::get_id());
        return new MainLoop();  // lives for the whole process
    }();
    return *loop;
}

#ifndef NDEBUG
void assertOnMainLoop(CallSite where) {
    const auto main = mainThread.load(std::memory_order_relaxed);
    if (main == std::thread::id{} || main == std::this_thread::get_id()) return;
    std::fprintf(stderr, "%s:%u: %s must run on the main loop\n", where.file, where.line,
                 where.function);
    std::abort();
}
#endif

boost::asio::io_context& MainLoop::context() {
    return impl_->context;
}

void MainLoop::post(std::function<void()> work) {
    boost::asio::post(impl_->context, std::move(work));
}

namespace {

// Marks the calling thread as the loop's runner for the duration of a run.
class RunnerScope {
public:
    explicit RunnerScope(std::atomic<std::thread::id>& runner) : runner_(runner) {
        runner_.store(std::this_thread::get_id());
    }
    ~RunnerScope() { runner_.store(std::thread::id{}); }

private:
    std::atomic<std::thread::id>& runner_;
};

}  // namespace

void MainLoop::run() {
    RunnerScope scope(impl_->runner);
    // Without the guard, run would return as soon as no work is left.
    auto guard = boost::asio::make_work_guard(impl_->context);
    // A stopped context runs nothing until it is restarted; this also discards a stop made before
    // run.
    impl_->context.restart();
    impl_->context.run();
}

void MainLoop::stop() {
    impl_->context.stop();
}

std::size_t MainLoop::poll() {
    RunnerScope scope(impl_->runner);
    if (impl_->context.stopped()) impl_->context.restart();
    std::size_t total = 0;
    // A context that runs out of work stops itself, so it is restarted and polled again until a
    // pass runs nothing.
    while (std::size_t n = impl_->context.poll()) {
        total += n;
        if (impl_->context.stopped()) impl_->context.restart();
    }
    return total;
}

std::size_t MainLoop::runFor(std::chrono::milliseconds realTime,
                             const std::function<bool()>& done) {
    RunnerScope scope(impl_->runner);
    auto guard = boost::asio::make_work_guard(impl_->context);
    // Measured on steady_clock, because the app's clock may be frozen or advanced meanwhile.
    auto deadline = std::chrono::steady_clock::now() + realTime;
    std::size_t total = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done && done()) break;
        if (impl_->context.stopped()) impl_->context.restart();
        // The 5 ms limit lets `done` be asked again while no handler is ready.
        total += impl_->context.run_one_for(std::chrono::milliseconds(5));
    }
    return total;
}

void MainLoop::advance(Clock::duration d, Clock::duration step) {
    if (step <= Clock::duration::zero()) step = d;
    poll();
    while (d > Clock::duration::zero()) {
        // With d = 25 ms and step = 10 ms the passes advance by 10, 10 and 5 ms.
        auto s = std::min(step, d);
        Clock::advance(s);
        d -= s;
        impl_->recheckTimers();
        poll();
    }
}

bool MainLoop::isLoopThread() const {
    auto id = impl_->runner.load();
    return id == std::thread::id{} || id == std::this_thread::get_id();
}

}  // namespace platform
