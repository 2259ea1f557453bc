/*
 * Checks that a handler is called for as long as the Connection returned by connect() lives, and
 * what happens when handlers, connections or the signal itself change while emit() is running.
 * Handlers append to a `seen` list or add to a counter, so one comparison shows both calls made
 * and calls left out. Connections that a handler resets are declared before it, since it captures
 * them by reference.
 */
#include "base/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fc {
namespace {

TEST(SignalTest, CallsHandlersInConnectionOrderWhileTheirConnectionsLive) {
    Signal<const std::string&, int> changed;
    std::vector<std::string> seen;
    auto a = changed.connect(
        [&](const std::string& s, int n) { seen.push_back("a" + s + std::to_string(n)); });
    std::vector<Connection> kept;
    {
        auto b = changed.connect([&](const std::string& s, int) { seen.push_back("b" + s); });
        // Moving the Connection into `kept` carries c past the end of the block, while b is
        // disconnected there and misses "y".
        kept.push_back(
            changed.connect([&](const std::string& s, int) { seen.push_back("c" + s); }));
        changed.emit("x", 1);
    }
    changed.emit("y", 2);
    a.reset();
    changed.emit("z", 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"ax1", "bx", "cx", "ay2", "cy", "cz"}));
    EXPECT_FALSE(a.connected());
    EXPECT_TRUE(kept.front().connected());
    EXPECT_EQ(changed.connectionCount(), 1u);
}

TEST(SignalTest, HandlersDisconnectedDuringAnEmitAreSkippedAndGoAfterIt) {
    Signal<> changed;
    std::vector<int> seen;
    Connection first, second, third;
    first = changed.connect([&] {
        seen.push_back(1);
        first.reset();  // itself, while running
        third.reset();  // one not yet called
    });
    second = changed.connect([&] { seen.push_back(2); });
    third = changed.connect([&] { seen.push_back(3); });
    // The first emit records 1 and 2, as third is reset before its turn. The second records just
    // 2, as first is gone too.
    changed.emit();
    EXPECT_EQ(changed.connectionCount(), 1u);
    changed.emit();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2}));
}

TEST(SignalTest, HandlersConnectedDuringAnEmitWaitForTheNextOne) {
    Signal<int> changed;
    std::vector<std::string> seen;
    // Keeps the new handlers connected; a discarded Connection would end its handler at once.
    std::vector<Connection> added;
    auto adder = changed.connect([&](int n) {
        seen.push_back("adder" + std::to_string(n));
        // Enough new handlers that the list has to grow under the running emit.
        for (int i = 0; i < 20 && n == 1; ++i)
            added.push_back(changed.connect([&, i](int m) {
                if (i == 0) seen.push_back("new" + std::to_string(m));
            }));
    });
    auto last = changed.connect([&](int n) { seen.push_back("last" + std::to_string(n)); });
    // None of the 20 handlers added during this emit sees 1. The next emit reaches them, and the
    // one with i == 0 records it.
    changed.emit(1);
    changed.emit(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"adder1", "last1", "adder2", "last2", "new2"}));
}

TEST(SignalTest, ANestedEmitReachesTheSameHandlers) {
    Signal<int> changed;
    std::vector<int> seen;
    Connection inner;
    auto outer = changed.connect([&](int n) {
        seen.push_back(n);
        if (n == 1) {
            // The n == 1 check ends the recursion. The nested emit records 2 and 20, then inner is
            // reset, so the outer emit skips it and no 10 appears.
            changed.emit(2);
            inner.reset();  // during the outer emit, after the nested one ended
        }
    });
    inner = changed.connect([&](int n) { seen.push_back(10 * n); });
    changed.emit(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 20}));
    EXPECT_EQ(changed.connectionCount(), 1u);
}

TEST(SignalTest, ConnectionsAndSignalsOutliveEachOther) {
    int calls = 0;
    Connection outlives;
    {
        Signal<> changed;
        outlives = changed.connect([&] { ++calls; });
        Connection moved = changed.connect([&] { ++calls; });
        Connection target = std::move(moved);
        EXPECT_FALSE(moved.connected());
        changed.emit();
        {
            // Disconnected before the next emit, so its 100 is never added; two emits to two
            // handlers make 4.
            auto shortLived = changed.connect([&] { calls += 100; });
        }
        changed.emit();
        EXPECT_EQ(changed.connectionCount(), 2u);
    }
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(outlives.connected());
    outlives.reset();  // nothing left to disconnect from
}

TEST(SignalTest, AHandlerMayDestroyItsSignalMidEmit) {
    // The optional lets a handler destroy the signal while emit() is still on the stack. The emit
    // must then end without calling second.
    auto changed = std::make_optional<Signal<>>();
    std::vector<int> seen;
    auto first = changed->connect([&] {
        seen.push_back(1);
        changed.reset();
    });
    auto second = changed->connect([&] { seen.push_back(2); });
    changed->emit();
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_FALSE(first.connected());
    EXPECT_FALSE(second.connected());
}

#ifndef NDEBUG
TEST(SignalDeathTest, SignalsAreForTheMainLoopOnly) {
    // This style starts the test binary afresh for each death check instead of just forking a
    // process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    platform::MainLoop::shared();  // the test's thread becomes the main thread
    Signal<> changed;
    const auto offLoop = [](auto call) { std::thread(call).join(); };
    EXPECT_DEATH(offLoop([&] { changed.emit(); }), "must run on the main loop");
    EXPECT_DEATH(offLoop([&] { auto c = changed.connect([] {}); }), "must run on the main loop");
}
#endif

}  // namespace
}  // namespace fc
