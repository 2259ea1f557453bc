#include "chartscreens/timeline_model.h"

#include <gtest/gtest.h>

#include "chart_stores_fake.h"
#include "net/time_server.h"
#include "timeline_fixture.h"

namespace fc::testing {
namespace {

std::vector<std::string> windowDates(const TimeLineWindow& window) {
    std::vector<std::string> dates;
    for (const auto& day : window) dates.push_back(day && day->nowDate ? *day->nowDate : "-");
    return dates;
}

TEST(TimeLineWindowTest, FindsTheTradingDayAndTheFourBefore) {
    auto holiday = decemberDays();
    holiday.erase(holiday.begin());  // no Monday 21: a holiday, so no night session on Friday
    holiday.insert(holiday.begin(), tradingDay("2026-12-22"));
    auto withDays = [](std::vector<CalendarBody> days) { return TradingCalendar{{"rb", days}}; };
    struct Case {
        const char* what;
        TradingCalendar calendar;
        const char* now;
        std::vector<std::string> expected;
    } cases[] = {
        {"in the day session",
         withDays(decemberDays()),
         "2026-12-15 10:00:00",
         {"2026-12-15", "2026-12-14", "2026-12-11", "2026-12-10", "2026-12-09"}},
        {"between the sessions",
         withDays(decemberDays()),
         "2026-12-15 16:00:00",
         {"2026-12-15", "2026-12-14", "2026-12-11", "2026-12-10", "2026-12-09"}},
        {"at night: the next trading day",
         withDays(decemberDays()),
         "2026-12-15 21:30:00",
         {"2026-12-16", "2026-12-15", "2026-12-14", "2026-12-11", "2026-12-10"}},
        {"after midnight of a night session",
         withDays(decemberDays()),
         "2026-12-16 00:30:00",
         {"2026-12-16", "2026-12-15", "2026-12-14", "2026-12-11", "2026-12-10"}},
        {"on Saturday: Monday began on Friday night",
         withDays(decemberDays()),
         "2026-12-19 12:00:00",
         {"2026-12-21", "2026-12-18", "2026-12-17", "2026-12-16", "2026-12-15"}},
        {"on Saturday before a holiday",
         withDays(holiday),
         "2026-12-19 12:00:00",
         {"2026-12-18", "2026-12-17", "2026-12-16", "2026-12-15", "2026-12-14"}},
        {"near the oldest entry",
         withDays(decemberDays()),
         "2026-12-08 10:00:00",
         {"2026-12-08", "2026-12-07", "-", "-", "-"}},
        {"before the oldest entry",
         withDays(decemberDays()),
         "2026-12-01 10:00:00",
         {"-", "-", "-", "-", "-"}},
        {"another product",
         TradingCalendar{{"ag", decemberDays()}},
         "2026-12-15 10:00:00",
         {"-", "-", "-", "-", "-"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windowDates(makeTimeLineWindow("rb", c.calendar, marketTime(c.now))), c.expected)
            << c.what;
    }
}

class TimelineModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        own.calendar = TradingCalendar{{"rb", decemberDays()}};
        setServerTime("2026-12-15 10:15:10");
        model->setContract(cell);
    }
    void TearDown() override { TimeServer::shared().reset(); }

    // Answers the five requests: day 0 with two minutes, the earlier days with one bar each.
    void answerAll() {
        ASSERT_TRUE(
            history->answer(std::nullopt, todayAnswer({bar("2026-12-15", "09:00", 3500, 3500),
                                                       bar("2026-12-15", "09:01", 3502, 3501)},
                                                      "rb2701")));
        for (const char* end : {"2026-12-14 15:00:00", "2026-12-11 15:00:00", "2026-12-10 15:00:00",
                                "2026-12-09 15:00:00"}) {
            ASSERT_TRUE(history->answer(
                end,
                earlierAnswer({bar(std::string(end).substr(0, 10),
                                   std::string(end).substr(0, 10) + " 14:59:00", 3400, 3400)})));
        }
    }

    std::size_t requestCount() const { return history->calls.size(); }

    TestChartStores own;
    std::shared_ptr<FakeHistory> history = std::make_shared<FakeHistory>();
    std::shared_ptr<TimelineModel> model = std::make_shared<TimelineModel>(history, own.stores());
    std::shared_ptr<ContractCellModel> cell = contractCell("rb2701");
};

TEST_F(TimelineModelTest, AFirstOpeningAsksForFiveDaysAndNoneAgainWithinTheMinute) {
    std::vector<int> shown;
    auto c = model->daysShown.connect([&](int day) { shown.push_back(day); });
    model->loadCachedDays();
    ASSERT_EQ(requestCount(), 5u);
    EXPECT_EQ(history->calls[0].code, "rb2701");
    // Each earlier day up to the end of its last period, as many minutes as its periods hold.
    EXPECT_EQ(history->calls[1].endDate, "2026-12-14 15:00:00");
    EXPECT_EQ(history->calls[1].pageSize, 345);
    EXPECT_EQ(history->calls[4].endDate, "2026-12-09 15:00:00");
    answerAll();
    EXPECT_EQ(model->days().size(), 5u);
    EXPECT_EQ(model->days().at(0).models->back().time, "2026-12-15 09:01:00");
    EXPECT_EQ(model->days().at(0).tradeDate, "2026-12-15");
    EXPECT_EQ(model->days().at(1).tradeDate, "2026-12-14");
    EXPECT_EQ(own.tradeDate, "2026-12-15");
    EXPECT_EQ(shown.size(), 5u);

    // Opened again within the minute: the cache alone.
    auto again = std::make_shared<TimelineModel>(history, own.stores());
    again->setContract(cell);
    setServerTime("2026-12-15 10:15:50");
    again->loadCachedDays();
    EXPECT_EQ(requestCount(), 5u);
    EXPECT_EQ(again->days().size(), 5u);

    // The next minute: the cache is shown and all five are asked for again.
    auto later = std::make_shared<TimelineModel>(history, own.stores());
    later->setContract(cell);
    setServerTime("2026-12-15 10:16:00");
    later->loadCachedDays();
    EXPECT_EQ(later->days().size(), 5u);
    EXPECT_EQ(requestCount(), 10u);
}

TEST_F(TimelineModelTest, TheSameClockMinuteOfAnotherDayIsNotFresh) {
    model->loadCachedDays();
    answerAll();
    // A day later at the same minute: the cache belongs to another trading day.
    setServerTime("2026-12-16 10:15:20");
    auto next = std::make_shared<TimelineModel>(history, own.stores());
    next->setContract(cell);
    next->loadCachedDays();
    EXPECT_EQ(requestCount(), 10u);
    EXPECT_EQ(next->tradeDate(), "2026-12-16");
}

TEST_F(TimelineModelTest, ANewTradingDayEmptiesBothChartCaches) {
    model->loadCachedDays();
    answerAll();
    own.settings.kLineMap["rb2701"]["1分钟"] = std::vector<TimeLineBody>{};
    own.settings.klineUpdateTimeMap["rb2701"] = 1;
    setServerTime("2026-12-15 21:05:00");  // the night session of the 16th has begun
    model->makeDayWindow();
    EXPECT_TRUE(own.settings.timeLineMap.empty());
    EXPECT_TRUE(own.settings.timeLineUpdateTimeMap.empty());
    EXPECT_TRUE(own.settings.kLineMap.empty());
    EXPECT_TRUE(own.settings.klineUpdateTimeMap.empty());
    EXPECT_EQ(own.tradeDate, "2026-12-16");
}

TEST_F(TimelineModelTest, MoreDaysAskOnlyForTheDayMissing) {
    model->loadCachedDays();
    ASSERT_TRUE(history->answer(std::nullopt,
                                todayAnswer({bar("2026-12-15", "09:00", 3500, 3500)}, "rb2701")));
    ASSERT_TRUE(history->answer("2026-12-14 15:00:00",
                                earlierAnswer({bar("2026-12-14", "x", 3400, 3400)})));
    const std::size_t before = requestCount();
    model->changeDayBack(true);  // day 1 is in memory
    EXPECT_EQ(model->dayBack(), 1);
    EXPECT_EQ(requestCount(), before);
    history->answer("2026-12-11 15:00:00", earlierAnswer({}));  // an empty day is no day
    model->changeDayBack(true);
    EXPECT_EQ(requestCount(), before + 1);
    EXPECT_EQ(history->calls.back().endDate, "2026-12-11 15:00:00");
    EXPECT_EQ(own.settings.timeLineDayBack, 2);
    ASSERT_TRUE(own.stored) << "the days back are stored as they change";
    EXPECT_EQ(own.stored->timeLineDayBack, 2);
    for (int i = 0; i < 5; ++i) model->changeDayBack(false);
    EXPECT_EQ(model->dayBack(), 0);
    EXPECT_EQ(own.stored->timeLineDayBack, 0);
    EXPECT_EQ(requestCount(), before + 1);
}

TEST_F(TimelineModelTest, AnswersNoLongerWantedAreNeitherShownNorCached) {
    model->loadCachedDays();
    // The page moves to another contract while the first contract's answers are on their way.
    model->clear();
    model->setContract(contractCell("rb2705"));
    std::vector<int> shown;
    auto c = model->daysShown.connect([&](int day) { shown.push_back(day); });
    answerAll();
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(model->days().empty());
    EXPECT_FALSE(own.settings.timeLineMap.contains("rb2701"));
    EXPECT_FALSE(own.settings.timeLineMap.contains("rb2705"));

    // Two refreshes of one day: the answer to the first, arriving last, is dropped too.
    model->refreshData();
    model->refreshData();
    ASSERT_TRUE(history->answer(std::nullopt, todayAnswer({bar("2026-12-15", "09:00", 1, 1)},
                                                          "rb2705")));  // the first refresh's
    EXPECT_FALSE(model->days().contains(0));
    ASSERT_TRUE(
        history->answer(std::nullopt, todayAnswer({bar("2026-12-15", "09:00", 2, 2)}, "rb2705")));
    EXPECT_EQ(model->days().at(0).models->front().closePrice, 2);
}

TEST_F(TimelineModelTest, ARefusalIsToldAndAMissingDayStaysEmpty) {
    std::vector<std::string> toasts;
    int answers = 0;
    auto c1 = model->refused.connect([&](const std::string& m) { toasts.push_back(m); });
    auto c2 = model->answered.connect([&] { ++answers; });
    model->loadCachedDays();
    history->answer(std::nullopt, serverError(1, "合约不存在"));
    history->answer("2026-12-14 15:00:00", makeError(HttpErrorCode::timedOut, "timed out"));
    history->answer("2026-12-11 15:00:00", TimeLineRsp{});  // accepted, without data
    EXPECT_EQ(toasts, std::vector<std::string>{"合约不存在"});
    EXPECT_EQ(answers, 3);
    EXPECT_FALSE(model->days().contains(0));
    EXPECT_FALSE(model->days().contains(1));
    EXPECT_FALSE(model->days().at(2).models.has_value());
}

TEST_F(TimelineModelTest, AMainSeriesAsksByItsProductAndSharesTheMainContractsCache) {
    model->setContract(contractCell("rb2701", true, true));
    EXPECT_EQ(model->cacheKey(), "rb2701_main");
    model->loadCachedDays();
    EXPECT_EQ(history->calls[0].code, "rb");
    EXPECT_EQ(history->calls[1].code, "rb");
}

class TimelineLiveTest : public TimelineModelTest {
protected:
    void SetUp() override {
        TimelineModelTest::SetUp();
        cell->quote = quote("rb2701", 90, 35);
        model->loadCachedDays();
        // The day's bars hold what the day traded by the answer: the quote's 90 lots.
        ASSERT_TRUE(history->answer(
            std::nullopt, todayAnswer({bar("2026-12-15", "10:14", 35, 35, 90)}, "rb2701")));
    }
};

TEST_F(TimelineLiveTest, ABatchAddsTheVolumeSinceTheLastQuoteAndWeighsTheAverage) {
    // The volume behind the average comes from the contract's quote when day 0 arrived.
    EXPECT_EQ(model->totalVolume("rb2701"), 90);
    EXPECT_EQ(model->totalAverage("rb2701"), 35);
    // Fresh history: the first batch counts from the day's volume its bars hold and forms no
    // average.
    auto first = model->mergeQuotes({quote("rb2701", 90, 35)});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->volume, 0);
    EXPECT_FALSE(first->average);

    auto merge = model->mergeQuotes(
        {quote("rb2701", 100, 36), quote("rb2701", 104, 36), quote("rb2701", 110, 36)});
    ASSERT_TRUE(merge);
    EXPECT_EQ(merge->volume, 20);
    ASSERT_TRUE(merge->average);
    EXPECT_NEAR(*merge->average, (90 * 35.0 + 20 * 36.0) / 110, 1e-9);
    EXPECT_EQ(model->totalVolume("rb2701"), 110);
    EXPECT_EQ(cell->quote->ts, 110);
    EXPECT_TRUE(merge->joinsDayZero);
}

TEST_F(TimelineLiveTest, ABatchJoinsTheLastMinuteOfDayZeroInTheDaysAndTheCache) {
    // What a page out of view keeps: the last minute takes the price, widens its range and adds
    // the volume, in the days and in the cache alike; the first minute of a day is the chart's.
    model->mergeQuotes({quote("rb2701", 90, 35)});
    auto merge = model->mergeQuotes({quote("rb2701", 100, 37), quote("rb2701", 104, 34)});
    ASSERT_TRUE(merge);
    ASSERT_TRUE(model->joinBatch(*merge));
    merge = model->mergeQuotes({quote("rb2701", 110, 38)});
    ASSERT_TRUE(model->joinBatch(*merge));
    for (const TimeLineBody& minute :
         {model->days().at(0).models->back(),
          own.settings.timeLineMap.at("rb2701").at(0)->models->back()}) {
        EXPECT_EQ(minute.closePrice, 38);
        EXPECT_EQ(minute.highPrice, 38);
        EXPECT_EQ(minute.lowPrice, 34);
        EXPECT_EQ(minute.volume, 90 + 20);  // the answered minute's, and the batches
    }
    EXPECT_EQ(model->dayZeroBars(), 1u);
    model->clear();
    EXPECT_FALSE(model->joinBatch(*merge));
}

TEST_F(TimelineLiveTest, ABatchTradedInALaterMinuteJoinsNoneOfTheMinutesBefore) {
    // Out of view nothing opens the minutes as they pass: a batch of a later minute is theirs,
    // not the last one's, whose price and volume stay the market's.
    model->mergeQuotes({quote("rb2701", 90, 35)});
    const TimeLineBody last = model->days().at(0).models->back();
    ASSERT_EQ(last.time, "2026-12-15 10:14:00");
    const struct {
        const char* time;  // of the batch's last quote
        bool joins;
    } cases[] = {{"2026-12-15 10:16:05.000", false},
                 {"2026-12-15 10:15:00.000", false},
                 {"2026-12-15 10:14:59.500", true},
                 {"", true}};  // a quote that tells no time joins as ever
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        auto late = quote("rb2701", 120, 39);
        late.time = c.time;
        auto merge = model->mergeQuotes({quote("rb2701", 100, 37), late});
        ASSERT_TRUE(merge);
        const auto before = model->days().at(0).models->back();
        EXPECT_EQ(model->joinBatch(*merge), c.joins);
        for (const TimeLineBody& minute :
             {model->days().at(0).models->back(),
              own.settings.timeLineMap.at("rb2701").at(0)->models->back()}) {
            EXPECT_EQ(minute.closePrice, c.joins ? 39 : before.closePrice);
            EXPECT_EQ(minute.volume, c.joins ? *before.volume + 30 : *before.volume);
        }
        EXPECT_EQ(model->dayZeroBars(), 1u);
        model->mergeQuotes({quote("rb2701", 90, 35)});  // the next case's base
    }
}

TEST_F(TimelineLiveTest, ACountThatStartedAgainNeverGivesANegativeVolume) {
    model->mergeQuotes({quote("rb2701", 5000, 35)});
    // A smaller total (the server's count restarted): that quote is the new base.
    auto merge = model->mergeQuotes({quote("rb2701", 40, 35), quote("rb2701", 45, 35)});
    EXPECT_EQ(merge->volume, 5);
    EXPECT_FALSE(merge->average);
    // A quote remembered on another trading day is no base either.
    own.timeLineQuotes["rb2701"] = RememberedQuote{quote("rb2701", 10, 35), "2026-12-14"};
    merge = model->mergeQuotes({quote("rb2701", 60, 35)});
    EXPECT_EQ(merge->volume, 0);
    // Totals near the top of 64 bits are held there rather than wrapping.
    own.timeLineQuotes["rb2701"] = RememberedQuote{quote("rb2701", 0, 35), "2026-12-15"};
    merge = model->mergeQuotes({quote("rb2701", INT64_MAX, 35), quote("rb2701", INT64_MAX, 35)});
    EXPECT_EQ(merge->volume, INT64_MAX);
}

TEST_F(TimelineLiveTest, ANewTradingDayReloadsTheWindowAndKeepsTheNightOffYesterday) {
    const std::size_t before = requestCount();
    setServerTime("2026-12-15 21:00:30");
    auto merge = model->mergeQuotes({quote("rb2701", 3, 37)});
    ASSERT_TRUE(merge);
    EXPECT_FALSE(merge->joinsDayZero);  // the chart still shows the 15th
    EXPECT_EQ(model->tradeDate(), "2026-12-16");
    EXPECT_EQ(requestCount(), before + 5);
    // Until the new day arrives the tick appends no minute to the old one either.
    EXPECT_EQ(model->tick(appNow(), "2026-12-15 14:59:00", "rb2701"), TimelineModel::Tick::none);
    ASSERT_TRUE(history->answer(std::nullopt, todayAnswer({}, "rb2701")));
    EXPECT_EQ(model->days().at(0).tradeDate, "2026-12-16");
}

TEST_F(TimelineLiveTest, ANewDayAnsweredBeforeItsFirstTradeStartsItsAverageWithItsFirstBatch) {
    // Without an average the chart opens no further minute, so the whole session would stay in
    // its first one.
    setServerTime("2026-12-15 21:00:01");
    ASSERT_TRUE(model->mergeQuotes({quote("rb2701", 3, 37)}));
    ASSERT_TRUE(history->answer(std::nullopt, todayAnswer({}, "rb2701")));
    ASSERT_EQ(model->tradeDate(), "2026-12-16");
    auto first = model->mergeQuotes({quote("rb2701", 5, 38)});
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->joinsDayZero);
    ASSERT_TRUE(first->average);
    EXPECT_EQ(*first->average, 38);
    auto next = model->mergeQuotes({quote("rb2701", 9, 40)});
    ASSERT_TRUE(next->average);
    EXPECT_NEAR(*next->average, (5 * 38.0 + 4 * 40.0) / 9, 1e-9);
    EXPECT_EQ(model->tick(marketTime("2026-12-15 21:01:00"), "2026-12-15 21:00:00", "rb2701"),
              TimelineModel::Tick::appendMinute);
}

TEST_F(TimelineLiveTest, ANewDayAnsweredByAServerStillInTheDayBeforeStartsEmpty) {
    // Our clock at the night's opening, the server's a moment behind: it answers the 15th.
    setServerTime("2026-12-15 21:00:00");
    ASSERT_TRUE(model->mergeQuotes({quote("rb2701", 3, 37)}));
    TimeLineRsp late = todayAnswer(
        {bar("2026-12-14", "21:00", 3500, 3500), bar("2026-12-15", "14:59", 3510, 3505)}, "rb2701");
    late.tradeDate = "2026-12-15";
    ASSERT_TRUE(history->answer(std::nullopt, late));
    ASSERT_EQ(model->days().at(0).tradeDate, "2026-12-16");
    EXPECT_EQ(model->dayZeroBars(), 0u);
    EXPECT_TRUE(model->mergeQuotes({quote("rb2701", 5, 38)})->joinsDayZero);

    // The answer of the day asked for is taken as it stands, with or without its date.
    for (const std::optional<std::string>& date :
         {std::optional<std::string>("2026-12-16"), std::optional<std::string>()}) {
        model->refreshData();
        TimeLineRsp own = todayAnswer({bar("2026-12-15", "21:00", 3520, 3520)}, "rb2701");
        own.tradeDate = date;
        ASSERT_TRUE(history->answer(std::nullopt, own));
        EXPECT_EQ(model->dayZeroBars(), 1u) << date.value_or("no date");
    }
}

TEST_F(TimelineLiveTest, TheTickAppendsAMinuteOnlyWhenTheMinuteChanged) {
    using Tick = TimelineModel::Tick;
    struct Case {
        const char* now;
        const char* lastBar;
        std::optional<std::string> quoteCode;
        Tick expected;
    } cases[] = {
        {"2026-12-15 10:05:30", "2026-12-15 10:05:00", "rb2701", Tick::none},
        {"2026-12-15 10:06:00", "2026-12-15 10:05:00", "rb2701", Tick::appendMinute},
        {"2026-12-15 10:06:00", "2026-12-15 10:05:00", "rb2705", Tick::none},  // another contract
        {"2026-12-15 10:20:00", "2026-12-15 10:05:00", "rb2701", Tick::none},  // in the break
        {"2026-12-15 10:06:00", "not a time", "rb2701", Tick::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model->tick(marketTime(c.now), c.lastBar, c.quoteCode), c.expected) << c.now;
    }
    const std::size_t before = requestCount();
    EXPECT_EQ(model->tick(marketTime("2026-12-15 21:00:01"), "2026-12-15 14:59:00", "rb2701"),
              Tick::reloaded);
    EXPECT_EQ(requestCount(), before + 5);
}

TEST_F(TimelineLiveTest, TheChartsLiveDayZeroGoesBackIntoTheCacheWithoutANewUpdateTime) {
    const double updated = own.settings.timeLineUpdateTimeMap.at("rb2701");
    AllTimeLineModel live = model->days().at(0);
    live.models->push_back(bar("2026-12-15", "2026-12-15 10:15:00", 36, 35.5));
    setServerTime("2026-12-15 10:15:40");
    model->syncDayZero(&live);
    EXPECT_EQ(model->days().at(0).models->size(), 2u);
    EXPECT_EQ(own.settings.timeLineMap.at("rb2701").at(0)->models->size(), 2u);
    EXPECT_EQ(own.settings.timeLineUpdateTimeMap.at("rb2701"), updated);
}

}  // namespace
}  // namespace fc::testing
