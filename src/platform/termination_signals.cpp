/*
 * Delivers SIGINT and SIGTERM to a callback through a signal_set on the loop's io_context, waiting
 * again after each one until the owner is destroyed.
 */
#include "platform/termination_signals.h"

#include <boost/asio/signal_set.hpp>
#include <csignal>

#include "platform/main_loop.h"

namespace platform {

struct TerminationSignals::Impl : std::enable_shared_from_this<Impl> {
    Impl(boost::asio::io_context& context, std::function<void(int)> handler)
        : signals(context, SIGINT, SIGTERM), onSignal(std::move(handler)) {}

    // A wait takes one signal only, so each handler starts the next. weak_from_this works only
    // once a shared_ptr owns the object, so the first call follows make_shared rather than sitting
    // in the constructor.
    void wait() {
        signals.async_wait(
            [weak = weak_from_this()](const boost::system::error_code& ec, int number) {
                auto self = weak.lock();
                if (ec || !self) return;  // cancelled: the object is gone
                self->wait();             // a second Ctrl-C is taken the same way
                if (self->onSignal) self->onSignal(number);
            });
    }

    boost::asio::signal_set signals;
    std::function<void(int)> onSignal;
};

TerminationSignals::TerminationSignals(MainLoop& loop, std::function<void(int)> onSignal)
    : impl_(std::make_shared<Impl>(loop.context(), std::move(onSignal))) {
    impl_->wait();
}

TerminationSignals::~TerminationSignals() {
    boost::system::error_code ec;
    impl_->signals.cancel(ec);
    impl_->signals.clear(ec);  // the default actions again
}

}  // namespace platform
