#include "platform/clock.h"

#include <time.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<std::int64_t> advancedNs{0};
std::atomic<std::int64_t> wallSkewNs{0};

std::int64_t bootTimeNs() noexcept {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

Clock::time_point Clock::now() noexcept {
    return time_point{duration{bootTimeNs() + advancedNs.load(std::memory_order_relaxed)}};
}

double Clock::uptime() noexcept {
    return std::chrono::duration<double>(now().time_since_epoch()).count();
}

void Clock::advance(duration d) noexcept {
    advancedNs.fetch_add(d.count(), std::memory_order_relaxed);
}

std::chrono::system_clock::time_point WallClock::now() noexcept {
    using namespace std::chrono;
    auto offset = nanoseconds{advancedNs.load(std::memory_order_relaxed) +
                              wallSkewNs.load(std::memory_order_relaxed)};
    return system_clock::now() + duration_cast<system_clock::duration>(offset);
}

void WallClock::setSkew(std::chrono::system_clock::duration skew) noexcept {
    wallSkewNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(skew).count(),
                     std::memory_order_relaxed);
}

}  // namespace platform
