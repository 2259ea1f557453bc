/*
 * Raises real signals in the test process and checks that the handler runs later, on the main
 * loop, instead of the process ending.
 */
#include "platform/termination_signals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "platform/main_loop.h"

using namespace std::chrono_literals;

namespace platform {
namespace {

TEST(TerminationSignalsTest, InterruptAndTerminateRunTheHandlerOnTheLoopInsteadOfEndingTheProcess) {
    MainLoop loop;
    std::vector<int> taken;
    TerminationSignals signals(loop, [&](int number) {
        EXPECT_TRUE(loop.isLoopThread());
        taken.push_back(number);
    });
    for (int number : {SIGTERM, SIGINT, SIGTERM}) {
        // raise() returns after the signal handler has run, so an unchanged size proves the work
        // was only deferred.
        const auto before = taken.size();
        ASSERT_EQ(std::raise(number), 0);
        EXPECT_EQ(taken.size(), before) << "ran inside the signal handler";
        // Ten seconds is a limit; the condition ends the wait sooner.
        loop.runFor(10s, [&] { return taken.size() > before; });
    }
    EXPECT_THAT(taken, ::testing::ElementsAre(SIGTERM, SIGINT, SIGTERM));
}

}  // namespace
}  // namespace platform
