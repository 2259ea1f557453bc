/*
 * Runs a callback on the loop after a delay, once or repeatedly. Starting cancels the former
 * schedule, stores the callback and arms a wait. The wait's handler checks that it is still
 * current, arms the next one if repeating, and then calls back.
 */
#include "platform/timer.h"

#include <boost/asio/io_context.hpp>

#include "platform/asio_timer.h"

namespace platform {

struct Timer::Impl {
    explicit Impl(MainLoop& loop) : timer(loop.context()) {}
    AsioTimer timer;
    std::function<void()> fire;
    Clock::duration interval{};
    bool repeating = false;
    bool active = false;
    std::uint64_t generation = 0;  // a cancelled wait that was already queued must not fire
};

namespace {

void arm(const std::shared_ptr<Timer::Impl>& impl, Clock::duration delay);

}  // namespace

Timer::Timer(MainLoop& loop) : impl_(std::make_shared<Impl>(loop)) {}

Timer::~Timer() {
    cancel();
}

void Timer::start(Clock::duration delay, std::function<void()> fire) {
    cancel();
    impl_->fire = std::move(fire);
    impl_->repeating = false;
    impl_->active = true;
    arm(impl_, delay);
}

void Timer::startRepeating(Clock::duration interval, std::function<void()> fire) {
    cancel();
    impl_->fire = std::move(fire);
    impl_->interval = interval;
    impl_->repeating = true;
    impl_->active = true;
    arm(impl_, interval);
}

void Timer::cancel() {
    impl_->active = false;
    // Cancelling cannot recall a wait that has already ended without error, so raising the number
    // is what disowns its handler, even when start sets `active` again.
    ++impl_->generation;
    impl_->timer.cancel();
}

bool Timer::isActive() const {
    return impl_->active;
}

namespace {

void arm(const std::shared_ptr<Timer::Impl>& impl, Clock::duration delay) {
    impl->timer.expires_after(delay);
    std::weak_ptr<Timer::Impl> weak = impl;
    auto generation = impl->generation;
    impl->timer.async_wait([weak, generation](const boost::system::error_code& ec) {
        auto self = weak.lock();
        if (ec || !self || !self->active || self->generation != generation) return;
        // The state is settled before the callback runs: a cancel() from inside it then stops the
        // next wait, and a one-shot timer already reads as inactive and can be started anew.
        if (self->repeating) {
            arm(self, self->interval);
        } else {
            self->active = false;
        }
        auto fire = self->fire;  // the callback may restart or destroy the timer
        fire();
    });
}

}  // namespace

}  // namespace platform
