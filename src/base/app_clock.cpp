/*
 * Holds the app's time source in one atomic pointer; while it is null, the device clock answers.
 */
#include "base/app_clock.h"

#include <atomic>

#include "platform/clock.h"

namespace fc {
namespace {

std::atomic<AppNowSource> installed{nullptr};

}  // namespace

TimePoint appNow() {
    if (auto source = installed.load(std::memory_order_acquire)) return source();
    return platform::WallClock::now();
}

void installAppNowSource(AppNowSource source) {
    // Pairs with the acquire load in appNow().
    installed.store(source, std::memory_order_release);
}

}  // namespace fc
