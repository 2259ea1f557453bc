#pragma once

// For code that works with asio directly (sockets, coroutines): a timer on the app's clock.

#include <boost/asio/basic_waitable_timer.hpp>

#include "platform/clock.h"

namespace platform {

using AsioTimer = boost::asio::basic_waitable_timer<Clock>;

}  // namespace platform
