// The K-line page's data half: the history requests of each cycle, the pages and their order,
// the bar cache and its freshness, the traded volume of a quote batch and the bar countdown.

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json/serialize.hpp>
#include <boost/json/value_to.hpp>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "chart_stores_fake.h"
#include "chartscreens/kline_bars_model.h"
#include "chartscreens/kline_fakes.h"
#include "chartscreens/quote_volume.h"
#include "intl/date_text.h"
#include "model/contract_cell_model.h"
#include "net/api.h"
#include "net/net_errors.h"
#include "net/time_server.h"

namespace fc {
namespace {

using namespace std::chrono_literals;

// Hours have no operation of their own: they go to the minute one with the hours turned into
// minutes, so 2 hours ask for a `minSize` of 120. Days and months change operation when the cycle
// spans more than one of them, and then send `daySize` or `monthSize` as well.
TEST(KLineHistoryTest, EachCycleUnitAsksItsOwnOperationWithItsParameters) {
    struct Case {
        KlineCycleModel cycle;
        const char* path;
        // Written with its keys in alphabetical order, since the request's keys are sorted before
        // the comparison.
        const char* parameters;
    };
    // The end has a time of day on purpose: second, minute and hour cycles send it whole, while
    // days and longer send the date alone.
    const TimePoint end = *dateFromString("yyyy-MM-dd HH:mm:ss", "2026-12-15 10:00:00");
    const std::vector<Case> cases = {
        {klineCycle(30, KlineCycleUnit::second), "/futures/historyData/dailySecondKlines",
         R"({"code":"rb2705","endDate":"2026-12-15 10:00:00","minSize":30,"pageSize":"250"})"},
        {klineCycle(5, KlineCycleUnit::minute), "/futures/historyData/dailyMinuteKlines",
         R"({"code":"rb2705","endDate":"2026-12-15 10:00:00","minSize":5,"pageSize":"250"})"},
        {klineCycle(2, KlineCycleUnit::hour), "/futures/historyData/dailyMinuteKlines",
         R"({"code":"rb2705","endDate":"2026-12-15 10:00:00","minSize":120,"pageSize":"250"})"},
        {klineCycle(1, KlineCycleUnit::day), "/futures/historyData/days",
         R"({"endDate":"2026-12-15","pageSize":"250","systemName":"rb2705"})"},
        {klineCycle(3, KlineCycleUnit::day), "/futures/historyData/otherDays",
         R"({"daySize":3,"endDate":"2026-12-15","pageSize":"250","systemName":"rb2705"})"},
        {klineCycle(1, KlineCycleUnit::week), "/futures/historyData/weeks",
         R"({"endDate":"2026-12-15","pageSize":"250","systemName":"rb2705"})"},
        {klineCycle(1, KlineCycleUnit::month), "/futures/historyData/months",
         R"({"endDate":"2026-12-15","pageSize":"250","systemName":"rb2705"})"},
        {klineCycle(2, KlineCycleUnit::month), "/futures/historyData/otherMonths",
         R"({"endDate":"2026-12-15","monthSize":2,"pageSize":"250","systemName":"rb2705"})"},
        {klineCycle(1, KlineCycleUnit::season), "/futures/historyData/seasons",
         R"({"endDate":"2026-12-15","pageSize":"250","systemName":"rb2705"})"},
        {klineCycle(1, KlineCycleUnit::year), "/futures/historyData/years",
         R"({"endDate":"2026-12-15","pageSize":"250","systemName":"rb2705"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cycle.description());
        EXPECT_EQ(path(klineHistoryAPI(c.cycle)), c.path);
        auto parameters = klineHistoryParameters({c.cycle, "rb2705", end});
        // Compared as sorted JSON text.
        boost::json::object sorted;
        // A JSON object is written out in the order its keys were inserted, so the keys are
        // collected, sorted and inserted anew; otherwise the comparison would hang on the order in
        // which the parameters were added.
        std::vector<std::string> keys;
        for (const auto& [k, v] : parameters) keys.emplace_back(k);
        std::sort(keys.begin(), keys.end());
        for (const auto& k : keys) sorted[k] = parameters[k];
        EXPECT_EQ(boost::json::serialize(sorted), c.parameters);
    }
}

// Day bars are read from `result` and minute bars from `dataList`. Both lists are filled with
// different counts (2 and 5, then 7 and 3), so reading the wrong one shows in the result.
TEST(KLineHistoryTest, DayBarsAreDatedAtMidnightAndIntradayBarsComeAsTheyAre) {
    TimeLineRsp days;
    days.result = std::vector<TimeLineBody>(2);
    // The second bar is left without a time, which must not fail: the midnight suffix is then all
    // there is, hence the expected text that starts with a blank.
    days.result->at(0).time = "2026-12-14";
    days.dataList = std::vector<TimeLineBody>(5);
    auto bars = klinePageBars(klineCycle(1, KlineCycleUnit::day), days);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].time, "2026-12-14 00:00:00");
    EXPECT_EQ(bars[1].time, " 00:00:00");

    TimeLineRsp minutes;
    minutes.dataList = klineBars("2026-12-15 09:00:00", 3, 60);
    minutes.result = std::vector<TimeLineBody>(7);
    EXPECT_EQ(klinePageBars(klineCycle(1, KlineCycleUnit::minute), minutes), *minutes.dataList);
    // An answer with neither list gives no bars.
    EXPECT_TRUE(klinePageBars(klineCycle(1, KlineCycleUnit::minute), TimeLineRsp{}).empty());
}

// Runs the model over stores of the test's own and a history whose answers the test gives by hand,
// so a test decides what happens between a request and its answer. What the model signals is
// recorded for the checks.
class KLineBarsModelTest : public ::testing::Test {
protected:
    fc::testing::TestChartStores own;
    std::shared_ptr<FakeKLineHistory> history = std::make_shared<FakeKLineHistory>();
    // Has to stay below `own`: the functions made by `stores()` keep a pointer to it, so it must
    // be built before the model and outlive it.
    KLineBarsModel model{history, own.stores()};
    std::vector<KLineBarsModel::Page> pages;
    std::vector<std::pair<std::string, KLineBarsModel::NoticePlace>> notices;
    int pagingEnded = 0;
    // Holds the connections for the length of a test. As the last member it is destroyed first,
    // before the vectors and the counter that the connected lambdas write to.
    std::vector<Connection> connections;

    void SetUp() override {
        // Setting the calendar after the model was built still works, because the stores hand out
        // the address of `own.calendar` and not a copy taken at the start.
        own.calendar = klineCalendar();
        setKlineNow("2026-12-15 10:00:35");
        connections.push_back(
            model.pageReady.connect([this](const KLineBarsModel::Page& p) { pages.push_back(p); }));
        connections.push_back(model.notice.connect(
            [this](const std::string& text, KLineBarsModel::NoticePlace place) {
                notices.emplace_back(text, place);
            }));
        connections.push_back(model.pagingEnded.connect([this] { ++pagingEnded; }));
    }
    // The time server is shared by the whole process, so a clock set here would otherwise carry
    // over into the next test.
    void TearDown() override { TimeServer::shared().reset(); }
    KLineLocalSettings& settings() { return own.settings; }

    // A fresh cache and model of rebar in `cycle`, its first page asked for at `now` and
    // answered with `page`.
    void showFirstPage(const KlineCycleModel& cycle, const std::vector<TimeLineBody>& page,
                       const char* now) {
        // Assigned in place: the model reaches the settings through their address, so it finds the
        // emptied cache without being rebuilt.
        own.settings = KLineLocalSettings{};
        model.setContract(klineRow("rb2705"));
        // The callers show the same contract case after case, so the bars are emptied explicitly
        // instead of being left to a change of contract.
        model.clearBars();
        model.setCycle(cycle);
        // The clock is set before the page is asked for, since the request takes its end from the
        // present time.
        setKlineNow(now);
        model.reloadFirstPage();
        history->answer(page);
        model.barsShown();
    }
};

// Each case asks for one-minute bars of the main contract rb2705, changes what the model shows
// while that request is under way, and asks again. The late answer must leave no trace, neither as
// a page nor in the cache, and the request for what is now shown must follow it.
TEST_F(KLineBarsModelTest, StaleAnswersAreNeitherShownNorCachedAndThePageAsksForWhatItShows) {
    struct Case {
        const char* what;
        std::function<void(KLineBarsModel&)> change;
        // A main series is asked for by the product alone, "rb", while a contract goes by its own
        // code.
        std::string askedCode;
        std::int64_t askedMinutes;
        // The cache key tells apart what shares a contract code: "rb2705_main" for the main
        // contract, "rb_series" for its series, and the bare code for a contract that is not the
        // main one.
        std::string cachedKey;
    };
    const std::vector<Case> cases = {
        {"another cycle",
         [](KLineBarsModel& m) { m.setCycle(klineCycle(5, KlineCycleUnit::minute)); }, "rb2705", 5,
         "rb2705_main"},
        {"another contract", [](KLineBarsModel& m) { m.setContract(klineRow("hc2705")); }, "hc2705",
         1, "hc2705"},
        {"the main series of the same contract",
         [](KLineBarsModel& m) { m.setContract(klineRow("rb2705", true, true)); }, "rb", 1,
         "rb_series"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that the single cache entry expected at the end can come from
        // this case alone.
        settings().kLineMap.clear();
        history->sent.clear();
        pages.clear();
        model.setContract(klineRow("rb2705", true));
        model.setCycle(klineCycle(1, KlineCycleUnit::minute));
        model.reloadFirstPage();
        ASSERT_EQ(history->sent.size(), 1u);
        c.change(model);
        model.reloadFirstPage();  // under way: nothing more is sent yet
        ASSERT_EQ(history->sent.size(), 1u);

        // The outdated answer has 60 bars and the wanted one 12, so the bar count tells which of
        // them the model took.
        history->answer(klineBars("2026-12-15 09:00:00", 60, 60));
        EXPECT_TRUE(pages.empty());
        EXPECT_TRUE(settings().kLineMap.empty());
        // Nothing was called in between: the arrival of the outdated answer is what sends the
        // request held back until then.
        ASSERT_EQ(history->sent.size(), 2u);
        EXPECT_EQ(history->sent[1].code, c.askedCode);
        EXPECT_EQ(history->sent[1].cycle.number, c.askedMinutes);

        history->answer(klineBars("2026-12-15 09:00:00", 12, 300));
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(model.bars().size(), 12u);
        EXPECT_EQ(settings().kLineMap.size(), 1u);
        EXPECT_TRUE(settings().kLineMap.contains(c.cachedKey));
        model.barsShown();
    }
}

// Days and weeks end with the trading day and intraday cycles with the clock. At 21:05 on the 15th
// a day page therefore ends with the 16th, while a five-minute page ends at 21:05:00 on the 15th.
TEST_F(KLineBarsModelTest, AFirstPageOfDaysEndsWithTheTradingDayOfNow) {
    struct Case {
        const char* now;
        KlineCycleModel cycle;
        const char* endDate;
    };
    const std::vector<Case> cases = {
        {"2026-12-15 10:00:00", klineCycle(1, KlineCycleUnit::day), "2026-12-15"},
        // The night session already trades for the next day.
        {"2026-12-15 21:05:00", klineCycle(1, KlineCycleUnit::day), "2026-12-16"},
        {"2026-12-15 21:05:00", klineCycle(1, KlineCycleUnit::week), "2026-12-16"},
        {"2026-12-15 21:05:00", klineCycle(5, KlineCycleUnit::minute), "2026-12-15 21:05:00"},
    };
    model.setContract(klineRow("rb2705"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.now) + " " + c.cycle.description());
        history->sent.clear();
        setKlineNow(c.now);
        model.setCycle(c.cycle);
        model.reloadFirstPage();
        ASSERT_EQ(history->sent.size(), 1u);
        EXPECT_EQ(history->endDate(0), c.endDate);
        // Even an empty answer has to finish the request; otherwise the next case's reload would
        // be held back and its count of sent requests would be 0.
        history->answer(std::vector<TimeLineBody>{});
        model.barsShown();
    }
}

// The next older page ends just before the oldest bar: one day earlier for days and longer cycles,
// one second earlier for intraday ones. From a month bar of 1 March that gives 28 February, where
// going back 30 days would land in January.
TEST_F(KLineBarsModelTest, OlderPagesEndBeforeTheOldestBarWhateverTheCycle) {
    struct Case {
        KlineCycleModel cycle;
        std::string oldest;
        std::string endDate;
    };
    const std::vector<Case> cases = {
        // A month is not 30 days: February is not skipped.
        {klineCycle(1, KlineCycleUnit::month), "2026-03-01 00:00:00", "2026-02-28"},
        {klineCycle(1, KlineCycleUnit::day), "2026-12-14 00:00:00", "2026-12-13"},
        {klineCycle(1, KlineCycleUnit::week), "2026-12-14 00:00:00", "2026-12-13"},
        {klineCycle(5, KlineCycleUnit::minute), "2026-12-15 09:00:00", "2026-12-15 08:59:59"},
    };
    model.setContract(klineRow("rb2705"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cycle.description());
        history->sent.clear();
        model.setCycle(c.cycle);
        model.reloadFirstPage();
        // The bars lie a minute apart whatever the cycle, because the end of the next request
        // depends on the time of the oldest one, which comes first.
        history->answer(klineBars(c.oldest, 3, 60));
        model.barsShown();
        model.loadMore(0);
        ASSERT_EQ(history->sent.size(), 2u);
        EXPECT_EQ(history->endDate(1), c.endDate);
        // Finishes the older page, so that the next case's first page can be sent.
        history->answer(std::vector<TimeLineBody>{});
    }
}

// The first half adds an older page in front of the bars; the second half runs three answers that
// bring none. After each of those the model must be ready to ask again with its 120 bars
// untouched.
TEST_F(KLineBarsModelTest, AnOlderPagePrependsAndAnEmptyOrFailedOneLetsTheChartAskAgain) {
    model.setContract(klineRow("rb2705"));
    model.setCycle(klineCycle(1, KlineCycleUnit::minute));
    model.reloadFirstPage();
    history->answer(klineBars("2026-12-15 09:00:00", 60, 60));
    model.barsShown();

    // The position is an arbitrary number that the model does not interpret here: it must come
    // back unchanged with the page.
    model.loadMore(42);
    history->answer(klineBars("2026-12-14 14:00:00", 60, 60));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[1].older);
    EXPECT_EQ(pages[1].position, 42);
    EXPECT_EQ(model.bars().size(), 120u);
    EXPECT_EQ(model.bars().front().time, "2026-12-14 14:00:00");
    model.barsShown();

    struct Case {
        const char* what;
        // Holds either the bars or an error, so one table covers the empty answer and both kinds
        // of failure.
        Result<std::vector<TimeLineBody>> answer;
        std::vector<std::pair<std::string, KLineBarsModel::NoticePlace>> notices;
    };
    // An empty page is announced at the bottom, a lost connection passes without a notice, and a
    // refusal shows the server's own text in the middle.
    const std::vector<Case> cases = {
        {"empty",
         std::vector<TimeLineBody>{},
         {{kAllBarsLoaded, KLineBarsModel::NoticePlace::bottom}}},
        {"lost connection", Error("fc.http", 1, "timed out"), {}},
        {"refused",
         serverError(7, "系统繁忙"),
         {{"系统繁忙", KLineBarsModel::NoticePlace::middle}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        notices.clear();
        pagingEnded = 0;
        model.loadMore(0);
        history->answer(c.answer);
        EXPECT_EQ(notices, c.notices);
        // Paging is reported as ended exactly once per answer, failures included; together with
        // `inFlight()` being false this is what lets the next `loadMore` go out.
        EXPECT_EQ(pagingEnded, 1);
        EXPECT_FALSE(model.inFlight());
        EXPECT_EQ(model.bars().size(), 120u);
    }
}

// A cached page counts as fresh for its own contract key and cycle, and for less than one cycle:
// five-minute bars stored at 10:00 are still used at 10:03 but not at 10:06. Day bars must also
// belong to the present trading day, so those of 14:59 are refused at 21:05, although only about
// six hours have passed.
TEST_F(KLineBarsModelTest, CachedBarsAreFreshPerSeriesAndCycleWithinOneCycleOfTheTradingDay) {
    struct Case {
        const char* what;
        std::string storedAt;
        KlineCycleModel storedCycle;
        // The series flags choose between the contract and the main series built on it; the two
        // share a contract code but must not share cached bars.
        bool storedSeries;
        std::string openedAt;
        KlineCycleModel openedCycle;
        bool openedSeries;
        bool cached;
    };
    const auto m5 = klineCycle(5, KlineCycleUnit::minute);
    const auto m15 = klineCycle(15, KlineCycleUnit::minute);
    const auto d1 = klineCycle(1, KlineCycleUnit::day);
    const std::vector<Case> cases = {
        {"3 minutes later", "2026-12-15 10:00:00", m5, false, "2026-12-15 10:03:00", m5, false,
         true},
        {"6 minutes later", "2026-12-15 10:00:00", m5, false, "2026-12-15 10:06:00", m5, false,
         false},
        {"only another cycle was stored lately", "2026-12-15 10:00:00", m15, false,
         "2026-12-15 10:03:00", m5, false, false},
        {"the main series of the same contract", "2026-12-15 10:00:00", m5, false,
         "2026-12-15 10:03:00", m5, true, false},
        {"day bars of the ended trading day", "2026-12-15 14:59:00", d1, false,
         "2026-12-15 21:05:00", d1, false, false},
        {"day bars of this trading day", "2026-12-15 09:30:00", d1, false, "2026-12-15 14:30:00",
         d1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        own.settings = KLineLocalSettings{};
        model.setContract(klineRow("rb2705", false, c.storedSeries));
        // The cycle opened was stored an hour before, under the same contract.
        setKlineNow("2026-12-15 09:00:00");
        model.setCycle(c.openedCycle);
        model.reloadFirstPage();
        history->answer(klineBars("2026-12-15 08:00:00", 12, 60));
        model.barsShown();
        // In the third case this leaves five-minute bars of 09:00 beside fifteen-minute bars of
        // 10:00. With one storing time per contract, the old five-minute bars would wrongly pass
        // as fresh at 10:03.
        setKlineNow(c.storedAt);
        model.setCycle(c.storedCycle);
        model.reloadFirstPage();
        history->answer(klineBars("2026-12-15 09:00:00", 12, 60));
        model.barsShown();
        // Another contract between, so the bars come from the cache alone.
        model.setContract(klineRow("hc2705"));
        // The page opens in the cycle of the settings, not in the one last set on the model: in
        // the third case the model was left on 15 minutes and must come up on 5. This holds
        // whether or not the cache can be used.
        settings().cycle = c.openedCycle;
        setKlineNow(c.openedAt);
        pages.clear();
        model.setContract(klineRow("rb2705", false, c.openedSeries));
        EXPECT_EQ(model.openFromCache(), c.cached);
        EXPECT_EQ(model.cycle(), c.openedCycle);
        // A refused cache must not signal a page, so that no outdated bars are drawn before the
        // server answers.
        EXPECT_EQ(pages.size(), c.cached ? 1u : 0u);
        if (c.cached) {
            EXPECT_FALSE(pages[0].fromServer);
            EXPECT_EQ(model.bars().size(), 12u);
        }
    }
}

// The cache maps a contract key to its cycles and each cycle to its bars. Since the model holds
// bars for several cycles, a change of contract has to empty them all, or those of the old
// contract would be stored under the new key.
TEST_F(KLineBarsModelTest, AContractSwitchEmptiesEveryCycleSoNoBarsLandUnderAnotherKey) {
    model.setContract(klineRow("rb2705"));
    // Fills two cycles, so that one of them is not the current cycle when the contract changes.
    for (auto c : {klineCycle(1, KlineCycleUnit::minute), klineCycle(1, KlineCycleUnit::day)}) {
        model.setCycle(c);
        model.reloadFirstPage();
        history->answer(klineBars("2026-12-14 00:00:00", 5, 86400));
        model.barsShown();
    }
    EXPECT_EQ(settings().kLineMap["rb2705"].size(), 2u);

    model.setContract(klineRow("hc2705"));
    EXPECT_TRUE(model.bars().empty());
    // Saves day bars, the cycle set last. A single entry under the new contract proves that the
    // minute bars of the old one did not come along.
    model.saveCache(klineBars("2026-12-15 09:00:00", 2, 86400));
    ASSERT_EQ(settings().kLineMap["hc2705"].size(), 1u);
    EXPECT_TRUE(settings().kLineMap["hc2705"].contains("1日"));
    EXPECT_EQ(settings().kLineMap["rb2705"].size(), 2u);
}

// The same contract is shown once as itself and once as its main series, with 5 and 3 bars, so
// that the sizes tell whether one overwrote the other.
TEST_F(KLineBarsModelTest, AMainSeriesKeepsItsBarsApartAndItsCacheResetsAlone) {
    model.setCycle(klineCycle(1, KlineCycleUnit::minute));
    for (bool series : {false, true}) {
        model.setContract(klineRow("rb2705", true, series));
        model.reloadFirstPage();
        history->answer(klineBars("2026-12-15 09:00:00", series ? 3 : 5, 60));
        model.barsShown();
    }
    // The requests of both rounds are still in the list, so index 1 is the one made for the
    // series.
    ASSERT_EQ(history->sent[1].code, "rb");
    EXPECT_EQ(settings().kLineMap["rb2705_main"]["1分钟"]->size(), 5u);
    EXPECT_EQ(settings().kLineMap["rb_series"]["1分钟"]->size(), 3u);

    // Clearing a key has to remove the storing times together with the bars. These are kept as
    // "key/cycle", such as "rb_series/1分钟", and those of "rb2705_main" have to survive.
    clearKLineCacheOf(settings(), "rb_series");
    EXPECT_TRUE(settings().kLineMap["rb_series"].empty());
    EXPECT_FALSE(settings().klineUpdateTimeMap.contains("rb_series/1分钟"));
    EXPECT_TRUE(settings().klineUpdateTimeMap.contains("rb2705_main/1分钟"));
    EXPECT_EQ(settings().kLineMap["rb2705_main"].size(), 1u);
}

// The volume of a batch is the sum of the steps from one quote to the next of the same contract:
// from 100 over 105 to 112 gives 5 + 7 = 12. A fall or a new trading day adds nothing and becomes
// the new starting point, so 900, 5, 8 gives 3.
TEST_F(KLineBarsModelTest, ABatchAddsTheGrowthOfTheDaysVolumeAndNeverLess) {
    auto quote = [](std::int64_t ts, const char* time, const char* code = "rb2705") {
        RspQuote q;
        q.cd = code;
        q.ts = ts;
        q.time = time;
        return q;
    };
    struct Case {
        const char* what;
        std::vector<RspQuote> remembered;
        std::vector<RspQuote> batch;
        std::int64_t volume;
    };
    // Two contracts that each grow from 0 to this value would overflow when added up, so the sum
    // is expected to stop at the largest 64-bit number.
    const std::int64_t big = std::numeric_limits<std::int64_t>::max() - 5;
    const std::vector<Case> cases = {
        {"nothing remembered yet", {}, {quote(100, "2026-12-15 10:00:01.000")}, 0},
        {"growth over the batch",
         {quote(100, "2026-12-15 10:00:00.000")},
         {quote(105, "2026-12-15 10:00:01.000"), quote(112, "2026-12-15 10:00:02.000")},
         12},
        {"a larger remembered volume restarts the count",
         {quote(900, "2026-12-15 10:00:00.000")},
         {quote(5, "2026-12-15 10:00:01.000"), quote(8, "2026-12-15 10:00:02.000")},
         3},
        {"a quote of the ended trading day restarts the count",
         {quote(50, "2026-12-15 14:59:59.000")},
         {quote(60, "2026-12-15 21:00:01.000")},
         0},
        {"the night session and the morning are one trading day",
         {quote(50, "2026-12-14 22:59:00.000")},
         {quote(60, "2026-12-15 09:00:01.000")},
         10},
        {"another contract's quote counts for that contract",
         {quote(50, "2026-12-15 10:00:00.000", "hc2705")},
         {quote(70, "2026-12-15 10:00:01.000", "hc2705")},
         20},
        {"sums held within 64 bits",
         {quote(0, "2026-12-15 10:00:00.000"), quote(0, "2026-12-15 10:00:00.000", "hc2705")},
         {quote(big, "2026-12-15 10:00:01.000"), quote(big, "2026-12-15 10:00:01.000", "hc2705")},
         std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New for each case, so that no case starts from the quotes of the one before.
        RememberedQuotes last;
        const auto byTime = QuoteTradingDay::byTime("rb", &own.calendar);
        // The remembered quotes go through the same function as the batch. The first quote of a
        // contract has nothing to be compared with, so it counts 0 and is stored as the starting
        // point; the last case does this for two contracts at once.
        EXPECT_EQ(batchVolume(c.remembered, last, byTime), 0);
        EXPECT_EQ(batchVolume(c.batch, last, byTime), c.volume);
        // The newest quote is remembered even when it added nothing, for the next batch is
        // measured from it.
        EXPECT_EQ(last.at(c.batch.back().cd).quote.ts, c.batch.back().ts);
    }
}

// Takes a time to the second and appends the milliseconds that quote times have. The volume is not
// set here: the callers set `ts` themselves or pass the volume to `joinQuote`.
RspQuote quoteAt(double price, const std::string& time) {
    RspQuote quote;
    quote.cd = "rb2705";
    quote.lp = price;
    quote.time = time + ".000";
    return quote;
}

TEST_F(KLineBarsModelTest, AFreshFirstPageIsNotToppedUpWithTheVolumeTradedBeforeIt) {
    // A quote counted while the page was open before; the newest page holds every trade since.
    RememberedQuotes& remembered = own.kLineQuotes;
    RspQuote before;
    before.cd = "rb2705";
    before.ts = 100;
    before.time = "2026-12-15 09:30:00.000";
    // The remembered trading day is that of the later quote as well, so a new day cannot explain
    // the expected 0: the reload itself must have ended the old count. Otherwise 5000 - 100 = 4900
    // would be added to bars that already hold it.
    remembered["rb2705"] = RememberedQuote{before, "2026-12-15"};
    model.setContract(klineRow("rb2705"));
    model.setCycle(klineCycle(1, KlineCycleUnit::minute));
    model.reloadFirstPage();
    history->answer(klineBars("2026-12-15 09:00:00", 60, 60));
    RspQuote now = before;
    now.ts = 5000;
    now.time = "2026-12-15 10:00:36.000";
    EXPECT_EQ(
        batchVolume(std::vector{now}, remembered, QuoteTradingDay::byTime("rb", &own.calendar)), 0);
}

TEST_F(KLineBarsModelTest, AFirstPageThatHoldsTheWholeDayCountsTheNextQuoteFromItsVolume) {
    // The page reaches back into the day before: its bars of the day hold what the day traded
    // when the market answered. A quote heard meanwhile that they hold adds nothing; the next adds
    // what traded since the answer, not since itself.
    model.setContract(klineRow("rb2705"));
    model.setCycle(klineCycle(1, KlineCycleUnit::minute));
    model.reloadFirstPage();
    // Five bars of the trading day before, 14:55 to 14:59. They prove that the page reaches back
    // past the start of the new day, so the night bars behind them hold that day from its
    // beginning.
    auto page = klineBars("2026-12-14 14:55:00", 5, 60);
    const auto night = klineBars("2026-12-14 21:00:00", 30, 60);  // the next day's, 300 lots
    page.insert(page.end(), night.begin(), night.end());
    history->answer(page);
    model.barsShown();
    const auto byTime = QuoteTradingDay::byTime("rb", &own.calendar);
    // With 30 night bars of 10 lots the page holds 300. The 290 of this quote lie within that,
    // while the 340 of the next go beyond it.
    RspQuote held = quoteAt(3530, "2026-12-14 21:29:20");
    held.ts = 290;
    RspQuote next = quoteAt(3531, "2026-12-14 21:29:40");
    next.ts = 340;
    RememberedQuotes& remembered = own.kLineQuotes;
    // Asked before the quotes are counted, because `batchVolume` changes what is remembered and
    // with it the answer.
    EXPECT_TRUE(heldByBars(remembered, held, byTime));
    EXPECT_FALSE(heldByBars(remembered, next, byTime));
    // The held quote must not replace the 300 of the bars as the starting point either: the next
    // one would then add 340 - 290 = 50 instead of 40.
    EXPECT_EQ(batchVolume(std::vector{held}, remembered, byTime), 0);
    EXPECT_EQ(batchVolume(std::vector{next}, remembered, byTime), 40);
    // Counted once: the quote is no longer one the bars hold.
    EXPECT_FALSE(heldByBars(remembered, next, byTime));

    // A page of days holds no whole day: the count starts anew.
    model.setCycle(klineCycle(1, KlineCycleUnit::day));
    model.reloadFirstPage();
    history->answer(klineBars("2026-12-10 00:00:00", 5, 86400));
    model.barsShown();
    EXPECT_FALSE(remembered.contains("rb2705"));
}

// A first page that starts within its trading day (a day has more one-minute bars than a page)
// waits for the bars before it, page by page back to the day before, and counts the next quote
// from what the day traded in them all; failing that, from the next quote itself.
TEST_F(KLineBarsModelTest, AFirstPageThatStartsWithinTheDayCountsTheDayFromThePagesBeforeIt) {
    using Bars = std::vector<TimeLineBody>;
    // Bars of the trading day before, which end the search: once a page reaches them, the day's
    // beginning is known.
    const Bars dayBefore = klineBars("2026-12-14 14:55:00", 5, 60);
    struct Case {
        const char* name;
        Bars page;                            // the first page: the night's, 10 lots a bar
        std::vector<Result<Bars>> before;     // the answers to the pages asked before it
        std::vector<const char*> ends;        // where those pages end
        std::optional<std::int64_t> counted;  // the day's volume counted; none: anew
    };
    // The count is 10 lots for each bar of the day: 5 bars give 50, and 5 + 30 + 10 bars give 450.
    // An empty answer also marks the beginning of the day, while a failed one leaves the sum
    // unknown, so nothing is remembered.
    const std::vector<Case> cases = {
        {"the day's first bar opens the page",
         klineBars("2026-12-14 21:00:00", 5, 60),
         {dayBefore},
         {"2026-12-14 20:59:59"},
         50},
        {"two pages back to the day before",
         klineBars("2026-12-14 21:40:00", 5, 60),
         {klineBars("2026-12-14 21:10:00", 30, 60), klineBars("2026-12-14 21:00:00", 10, 60),
          dayBefore},
         {"2026-12-14 21:39:59", "2026-12-14 21:09:59", "2026-12-14 20:59:59"},
         450},
        {"nothing before the page",
         klineBars("2026-12-14 21:00:00", 5, 60),
         {Bars{}},
         {"2026-12-14 20:59:59"},
         50},
        {"the page before it failed",
         klineBars("2026-12-14 21:30:00", 5, 60),
         {Error("fc.http", 1, "timed out")},
         {"2026-12-14 21:29:59"},
         std::nullopt},
    };
    // With this set, the requests made for the day's count wait for the answers given in the loop
    // below, so that the model can be checked between them.
    history->holdDayCounts = true;
    model.setContract(klineRow("rb2705"));
    model.setCycle(klineCycle(1, KlineCycleUnit::minute));
    RememberedQuotes& remembered = own.kLineQuotes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        history->sent.clear();
        pages.clear();
        // Removes the count of the case before, so that what is found at the end was set by this
        // case.
        remembered.erase("rb2705");
        model.reloadFirstPage();
        history->answer(c.page);
        for (std::size_t i = 0; i < c.before.size(); ++i) {
            // The page waits: quotes heard meanwhile wait with it.
            EXPECT_TRUE(pages.empty());
            EXPECT_TRUE(model.inFlight());
            // The first page is request 0, so before the answer with index `i` there have been `i`
            // + 2 requests.
            ASSERT_EQ(history->sent.size(), i + 2);
            // Each request ends one second before the oldest bar received so far: 21:40:00 leads
            // to 21:39:59, and the page from 21:10:00 then to 21:09:59.
            EXPECT_EQ(history->endDate(i + 1), c.ends[i]);
            history->answer(c.before[i]);
        }
        // The search must stop here: no further page is asked for after the day before, an empty
        // answer or a failure.
        EXPECT_TRUE(history->pending.empty());
        ASSERT_EQ(pages.size(), 1u);
        // The pages fetched for the count serve the sum alone; the chart's bars remain those of
        // the first page.
        EXPECT_EQ(model.bars(), c.page);
        model.barsShown();
        if (c.counted) {
            ASSERT_TRUE(remembered.contains("rb2705"));
            EXPECT_TRUE(remembered.at("rb2705").fromBars);
            EXPECT_EQ(remembered.at("rb2705").quote.ts, *c.counted);
            // The bars are of the evening of the 14th, but the night session belongs to the
            // trading day of the 15th.
            EXPECT_EQ(remembered.at("rb2705").tradingDay, "2026-12-15");
        } else {
            EXPECT_FALSE(remembered.contains("rb2705"));
        }
    }
}

TEST_F(KLineBarsModelTest, ABatchOutOfViewOpensTheNextBarAtEachBoundaryOfTheCalendar) {
    // The page out of view keeps its bars and their cache current across the sessions: a quote
    // stamped past the newest bar's end while the market trades opens the bar of its time, at its
    // own price (the first deal of that bar); the bar before keeps its prices. A quote stamped
    // while the market is closed opens none.
    struct Case {
        const char* what;
        KlineCycleModel cycle;
        std::vector<TimeLineBody> page;
        // Serves as the clock and as the quote's stamp alike; the next test lets the two differ.
        const char* now;
        std::size_t count;
        // Null stands for a closed market, where the cached bars must equal the page.
        const char* newest;
    };
    const auto m1 = klineCycle(1, KlineCycleUnit::minute);
    const auto h1 = klineCycle(1, KlineCycleUnit::hour);
    const auto d1 = klineCycle(1, KlineCycleUnit::day);
    // Days of the 13th, 14th and 15th: the quote of 14:00 falls into the newest, and that of
    // 21:00:20 already belongs to the 16th.
    const auto dayPage = klineBars("2026-12-13 00:00:00", 3, 86400);
    const std::vector<Case> cases = {
        {"within the minute", m1, klineBars("2026-12-15 14:50:00", 10, 60), "2026-12-15 14:59:40",
         10, "2026-12-15 14:59:00"},
        {"the next minute", m1, klineBars("2026-12-15 14:50:00", 9, 60), "2026-12-15 14:59:10", 10,
         "2026-12-15 14:59:00"},
        {"between the sessions", m1, klineBars("2026-12-15 14:50:00", 10, 60),
         "2026-12-15 18:00:00", 10, nullptr},
        {"the night session opens", m1, klineBars("2026-12-15 14:50:00", 10, 60),
         "2026-12-15 21:00:20", 11, "2026-12-15 21:00:00"},
        {"the day session opens", m1, klineBars("2026-12-16 00:50:00", 10, 60),
         "2026-12-16 09:00:05", 11, "2026-12-16 09:00:00"},
        {"an hour bar at the night session", h1, klineBars("2026-12-15 12:00:00", 3, 3600),
         "2026-12-15 21:30:00", 4, "2026-12-15 21:00:00"},
        {"a day bar within its trading day", d1, dayPage, "2026-12-15 14:00:00", 3,
         "2026-12-15 00:00:00"},
        {"a day bar when the night opens the next trading day", d1, dayPage, "2026-12-15 21:00:20",
         4, "2026-12-16 00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showFirstPage(c.cycle, c.page, "2026-12-15 14:59:00");
        const TimeLineBody before = c.page.back();
        setKlineNow(c.now);
        // Well above the last close, so an opened bar that took its open or low from the bar
        // before would be noticed.
        const double first = before.closePrice.value() + 20;
        // The call reports true for a closed market as well, so its result does not tell whether a
        // bar changed; the cached bars do.
        ASSERT_TRUE(model.joinQuote(quoteAt(first, c.now), 7));
        // Refers to the cached bars themselves and not to a copy, so the checks after the second
        // quote see what that quote changed.
        const auto& cached = *own.settings.kLineMap.at("rb2705").at(c.cycle.description());
        ASSERT_EQ(cached.size(), c.count);
        if (!c.newest) {
            EXPECT_EQ(cached, c.page) << "a quote of a closed market changes no bar";
            continue;
        }
        EXPECT_EQ(cached.back().time, c.newest);
        EXPECT_EQ(cached.back().closePrice, first);
        // The quote fell into the newest bar of the page, so the checks of an opened bar do not
        // apply.
        if (c.count == c.page.size()) continue;
        EXPECT_EQ(cached[c.page.size() - 1], before);
        EXPECT_EQ(cached.back().openPrice, first);
        EXPECT_EQ(cached.back().lowPrice, first);
        EXPECT_EQ(cached.back().volume, 7);
        // The next quote within that bar joins it.
        ASSERT_TRUE(model.joinQuote(quoteAt(before.closePrice.value() - 5, c.now), 1));
        EXPECT_EQ(cached.size(), c.count);
        EXPECT_EQ(cached.back().openPrice, first);
        EXPECT_EQ(cached.back().lowPrice, before.closePrice.value() - 5);
        EXPECT_EQ(cached.back().volume, 8);
    }
}

TEST_F(KLineBarsModelTest, AQuoteJoinsTheBarOfItsOwnTimeWhateverMinuteTheClockReads) {
    // The app's clock and the market's stamps differ by the quote's way here and by the clocks'
    // own drift: a quote stamped in another minute than the clock's joins, or opens, the bar of
    // its stamp, in the bars kept and cached alike; the clock only tells when it is heard.
    struct Case {
        const char* what;
        KlineCycleModel cycle;
        std::vector<TimeLineBody> page;
        const char* clock;
        const char* stamped;
        const char* joined;  // the bar that takes the quote; none: no bar does
    };
    const auto m1 = klineCycle(1, KlineCycleUnit::minute);
    const auto h1 = klineCycle(1, KlineCycleUnit::hour);
    const auto toTen = klineBars("2026-12-15 09:51:00", 10, 60);     // newest 10:00
    const auto toTenOne = klineBars("2026-12-15 09:52:00", 10, 60);  // newest 10:01
    const auto toClose = klineBars("2026-12-15 14:50:00", 10, 60);   // newest 14:59
    // The cases go both ways. A stamp ahead of the clock opens the next bar early, and a late one
    // goes back into its own minute, even when a newer bar is already there. The last case is
    // stamped while the market is closed, so no bar takes it although the clock reads an open one.
    const std::vector<Case> cases = {
        {"the next minute's first quote before the clock turns", m1, toTen, "2026-12-15 10:00:59",
         "2026-12-15 10:01:00", "2026-12-15 10:01:00"},
        {"a late quote of the minute before after the clock turned", m1, toTen,
         "2026-12-15 10:01:01", "2026-12-15 10:00:59", "2026-12-15 10:00:00"},
        {"a late quote of the minute before its next bar opened", m1, toTenOne,
         "2026-12-15 10:01:02", "2026-12-15 10:00:59", "2026-12-15 10:00:00"},
        {"the night's first quote while the clock reads the second before", m1, toClose,
         "2026-12-15 20:59:59", "2026-12-15 21:00:00", "2026-12-15 21:00:00"},
        {"the afternoon's first quote while the clock reads the second before", m1,
         klineBars("2026-12-15 11:20:00", 10, 60), "2026-12-15 13:29:59", "2026-12-15 13:30:00",
         "2026-12-15 13:30:00"},
        {"an hour bar opened by the night's first quote before the clock", h1,
         klineBars("2026-12-15 12:00:00", 3, 3600), "2026-12-15 20:59:59", "2026-12-15 21:00:00",
         "2026-12-15 21:00:00"},
        {"the day's last quote after the clock passed the close", m1, toClose,
         "2026-12-15 15:00:01", "2026-12-15 14:59:59", "2026-12-15 14:59:00"},
        {"a quote of the second before the night opens, heard in its first second", m1, toClose,
         "2026-12-15 21:00:00", "2026-12-15 20:59:59", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock already stands at the moment the quote is heard, so the stamp is what differs
        // from it.
        showFirstPage(c.cycle, c.page, c.clock);
        const double price = c.page.back().closePrice.value() + 20;
        ASSERT_TRUE(model.joinQuote(quoteAt(price, c.stamped), 7));
        const auto& cached = *own.settings.kLineMap.at("rb2705").at(c.cycle.description());
        // The bars on show and the cached ones must not drift apart, so the checks below can look
        // at the cached ones for both.
        EXPECT_EQ(model.bars(), cached);
        // The bar of the quote among the page's (the page's size: a bar it opens).
        std::size_t joined = 0;
        while (joined < c.page.size() && !(c.joined && c.page[joined].time == c.joined)) ++joined;
        // The search stops at the page's size when no bar has the expected time. That means a new
        // bar at that index, except when no bar is expected at all; then each bar of the page is
        // compared as unchanged.
        const bool opens = c.joined && joined == c.page.size();
        EXPECT_EQ(cached.size(), c.page.size() + (opens ? 1 : 0));
        // A failed EXPECT does not end the test, so a wrong size leaves the case here, before an
        // index could run past the bars.
        if (cached.size() != c.page.size() + (opens ? 1 : 0)) continue;
        for (std::size_t i = 0; i < c.page.size(); ++i) {
            if (i != joined) {
                EXPECT_EQ(cached[i], c.page[i]) << *c.page[i].time;
            }
        }
        if (!c.joined) continue;
        const TimeLineBody& bar = cached[joined];
        EXPECT_EQ(bar.time, c.joined);
        EXPECT_EQ(bar.closePrice, price);
        EXPECT_EQ(bar.highPrice, price);
        EXPECT_EQ(bar.openPrice, opens ? price : c.page[joined].openPrice);
        // An opened bar starts with the quote's 7 lots; a bar of the page already has 10 and comes
        // to 17.
        EXPECT_EQ(bar.volume, opens ? 7 : 17);
    }
}

// The text counts the second that is running: 35 seconds into a minute leave 25 and show 26, and
// 2:56 into five minutes leaves 2:04 and shows 2:05. The cap at the cycle's length keeps this from
// showing 61, or 72 with a clock 12 seconds behind the bar.
TEST(KLineCountdownTest, ShowsTheSecondsLeftOfShortCyclesOnly) {
    struct Case {
        std::int64_t cycleSeconds;
        const char* now;
        bool shown;
        // No value and an empty text differ: none means that the bar is over, while the empty text
        // means there is nothing to show, because the countdown is switched off or the cycle is as
        // long as 900 seconds.
        std::optional<std::string> text;
    };
    const std::vector<Case> cases = {
        {60, "2026-12-15 10:00:35.000", true, " 26秒 "},
        {300, "2026-12-15 10:02:56.000", true, " 2分5秒 "},
        {300, "2026-12-15 10:02:56.000", false, ""},
        {900, "2026-12-15 10:02:56.000", true, ""},
        {60, "2026-12-15 10:01:00.500", true, std::nullopt},  // over: the next bar opens
        // Never more than the cycle: in the bar's first second, and with the bar stamped ahead
        // of the app's clock (the broker's clock runs ahead of it by the time its answer took).
        {60, "2026-12-15 10:00:00.500", true, " 60秒 "},
        {60, "2026-12-15 09:59:48.000", true, " 60秒 "},
        {300, "2026-12-15 09:59:48.000", true, " 5分0秒 "},
    };
    const TimePoint start = *dateFromString("yyyy-MM-dd HH:mm:ss", "2026-12-15 10:00:00");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        // Read with milliseconds, since two cases lie half a second past a full one, where the
        // rounding and the end of the bar are decided.
        const TimePoint now = *dateFromString("yyyy-MM-dd HH:mm:ss.SSS", c.now);
        EXPECT_EQ(klineCountdownText(c.cycleSeconds, start, now, c.shown), c.text);
    }
}

}  // namespace
}  // namespace fc
