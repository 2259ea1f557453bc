#include "net/data_rectifier.h"

#include <gtest/gtest.h>

#include <map>

#include "model/data_cache.h"
#include "platform/main_loop.h"
#include "support/frozen_clock.h"

namespace fc {
namespace {

using namespace std::chrono_literals;

RspQuote quote(std::string code, double lp) {
    RspQuote q;
    q.cd = std::move(code);
    q.lp = lp;
    return q;
}

std::vector<double> prices(const std::vector<RspQuote>& quotes) {
    std::vector<double> out;
    for (const auto& q : quotes) out.push_back(q.lp);
    return out;
}

struct Recorder : DataRectifierDelegate {
    std::vector<std::string> calls;  // "latest <code> <lp>" or "list <code> <n>"
    std::vector<RspQuote> latest;
    std::vector<std::vector<RspQuote>> lists;

    void didFlushQuote(const RspQuote& q) override {
        latest.push_back(q);
        calls.push_back("latest " + q.cd);
    }
    void didFlushQuotes(const std::vector<RspQuote>& qs) override {
        lists.push_back(qs);
        calls.push_back("list " + qs.front().cd);
    }
};

class DataRectifierTest : public ::testing::Test {
protected:
    void SetUp() override { rectifier.setDelegate(&recorder); }

    void advanceClock(platform::Clock::duration d) { loop.advance(d, 100ms); }

    fc::testing::FrozenClock frozen;  // ticks are counted up to the one before the timer stops
    platform::MainLoop loop;
    DataCache quoteCache;
    DataRectifier rectifier{loop, quoteCache};
    Recorder recorder;
    // The cached price of each code.
    struct Prices {
        DataCache& quotes;
        double operator[](const std::string& code) const { return quotes.quotes.at(code).lp; }
    } cache{quoteCache};
};

TEST_F(DataRectifierTest, FirstQuoteGoesOutAtOnceThenABatchGivesTheLatestAndTheWholeList) {
    rectifier.receive(quote("rb", 1));
    EXPECT_EQ(prices(recorder.latest), std::vector<double>{1});
    EXPECT_TRUE(rectifier.isTimerRunning());

    rectifier.receive(quote("rb", 2));
    rectifier.receive(quote("ag", 10));
    rectifier.receive(quote("rb", 3));
    rectifier.receive(quote("rb", 4));
    EXPECT_EQ(recorder.latest.size(), 1u);  // nothing more until the tick
    EXPECT_EQ(cache["rb"], 4);              // the cache has every quote at once
    EXPECT_EQ(cache["ag"], 10);

    advanceClock(200ms);
    ASSERT_EQ(recorder.lists.size(), 3u);
    EXPECT_EQ(prices(recorder.latest), (std::vector<double>{1, 4, 10}));
    EXPECT_EQ(prices(recorder.lists[1]), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(prices(recorder.lists[2]), std::vector<double>{10});
    // Every latest quote of the batch before any list.
    EXPECT_EQ(std::vector<std::string>(recorder.calls.begin() + 2, recorder.calls.end()),
              (std::vector<std::string>{"latest rb", "latest ag", "list rb", "list ag"}));
}

TEST_F(DataRectifierTest, TimerStopsAfterTwentyFiveEmptyTicksCountedSinceItStarted) {
    rectifier.receive(quote("rb", 1));
    // A quote every second: each delivers at the next tick, the four other ticks are empty.
    for (int second = 1; second <= 5; ++second) {
        advanceClock(800ms);
        rectifier.receive(quote("rb", 1 + second));
        advanceClock(200ms);
        EXPECT_TRUE(rectifier.isTimerRunning()) << second;
    }
    EXPECT_NEAR(rectifier.idleInterval(), 4.0, 1e-9);  // 20 empty ticks so far
    advanceClock(800ms);
    EXPECT_TRUE(rectifier.isTimerRunning());  // 24 empty ticks
    advanceClock(200ms);
    EXPECT_FALSE(rectifier.isTimerRunning());  // the 25th
    EXPECT_EQ(rectifier.idleInterval(), 0.0);

    // The next quote goes out at once and starts the timer again.
    const auto before = recorder.latest.size();
    rectifier.receive(quote("rb", 99));
    EXPECT_EQ(recorder.latest.size(), before + 1);
    EXPECT_TRUE(rectifier.isTimerRunning());
}

TEST_F(DataRectifierTest, StopDeliversWhatIsPendingAndDropsLaterQuotesUncached) {
    rectifier.receive(quote("rb", 1));
    rectifier.receive(quote("rb", 2));
    rectifier.stop();
    EXPECT_EQ(prices(recorder.latest), (std::vector<double>{1, 2}));
    EXPECT_FALSE(rectifier.isTimerRunning());

    rectifier.receive(quote("rb", 3));
    advanceClock(1s);
    EXPECT_EQ(recorder.latest.size(), 2u);
    EXPECT_EQ(cache["rb"], 2);

    rectifier.start();
    rectifier.receive(quote("rb", 4));
    EXPECT_EQ(recorder.latest.back().lp, 4);
}

TEST_F(DataRectifierTest, FlushWithoutDelegateStillEmptiesTheBatch) {
    rectifier.setDelegate(nullptr);
    rectifier.receive(quote("rb", 1));
    rectifier.receive(quote("rb", 2));
    EXPECT_TRUE(rectifier.flush());
    EXPECT_FALSE(rectifier.flush());
}

}  // namespace
}  // namespace fc
