/*
 * Answers the time for a monotonic clock and a wall clock out of shared atomics, so that tests can
 * stop, push and skew time. Each reading starts from a base, which is the system's time or, while
 * frozen, the time stored at freezing. The advanced amount is then added on both clocks, the skew
 * on the wall clock alone.
 */
#include "platform/clock.h"

#include <time.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<std::int64_t> advancedNs{0};
std::atomic<std::int64_t> wallSkewNs{0};
// While frozen, the boot time and the wall time at the moment of freezing stand in for the
// real ones.
std::atomic<bool> frozen{false};
std::atomic<std::int64_t> frozenBootNs{0};
std::atomic<std::int64_t> frozenWallNs{0};

std::int64_t realBootTimeNs() noexcept {
    timespec ts{};
    // On Linux, CLOCK_BOOTTIME also counts the time the device spends suspended, which
    // CLOCK_MONOTONIC leaves out.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

std::int64_t realWallNs() noexcept {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t bootTimeNs() noexcept {
    return frozen.load(std::memory_order_acquire) ? frozenBootNs.load(std::memory_order_relaxed)
                                                  : realBootTimeNs();
}

std::int64_t wallNs() noexcept {
    return frozen.load(std::memory_order_acquire) ? frozenWallNs.load(std::memory_order_relaxed)
                                                  : realWallNs();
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

void Clock::freeze() noexcept {
    // A second freeze ends here, so the stored times stay those of the first.
    if (frozen.load(std::memory_order_acquire)) return;
    frozenBootNs.store(realBootTimeNs(), std::memory_order_relaxed);
    frozenWallNs.store(realWallNs(), std::memory_order_relaxed);
    // Stored last and with release: a reader whose acquire load sees true also sees both times
    // written above.
    frozen.store(true, std::memory_order_release);
}

void Clock::unfreeze() noexcept {
    if (!frozen.load(std::memory_order_acquire)) return;
    // Real time went on while frozen; take that much back so that neither clock jumps.
    const std::int64_t missed = realBootTimeNs() - frozenBootNs.load(std::memory_order_relaxed);
    // Frozen at 100 s and unfrozen at 130 s, with nothing advanced, 30 s are subtracted and the
    // clock goes on from 130 - 30 = 100 s.
    advancedNs.fetch_sub(missed, std::memory_order_relaxed);
    frozen.store(false, std::memory_order_release);
}

bool Clock::isFrozen() noexcept {
    return frozen.load(std::memory_order_acquire);
}

std::chrono::system_clock::time_point WallClock::now() noexcept {
    using namespace std::chrono;
    auto ns = nanoseconds{wallNs() + advancedNs.load(std::memory_order_relaxed) +
                          wallSkewNs.load(std::memory_order_relaxed)};
    return system_clock::time_point{duration_cast<system_clock::duration>(ns)};
}

void WallClock::setSkew(std::chrono::system_clock::duration skew) noexcept {
    wallSkewNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(skew).count(),
                     std::memory_order_relaxed);
}

}  // namespace platform
