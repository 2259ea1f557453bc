/*
 * Checks how a moment in time is mapped to a trading day, using hand-written calendars whose
 * entries run newest first. Calendar builders and a date-returning wrapper feed table-driven cases
 * for the current day, the window of earlier days and the previous day across products. The later
 * tests go through a fake set of stores instead: one sets the shared server clock and resets it at
 * the end, the other changes the stored trade date and watches the chart caches empty.
 */
#include "chartscreens/trading_day.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart_stores_fake.h"
#include "intl/date_text.h"
#include "net/time_server.h"

namespace fc {
namespace {

// The parsed result is dereferenced unchecked, so the text must match the pattern: minutes and no
// seconds, unlike the calendar's own texts.
TimePoint at(const std::string& text) {
    return *dateFromString("yyyy-MM-dd HH:mm", text);
}

CalendarBody day(std::string date, std::string start, std::string end) {
    CalendarBody body;
    body.nowDate = std::move(date);
    body.startDateTime = std::move(start);
    body.endDateTime = std::move(end);
    return body;
}

// Newest first, as the calendar lists them. A product with night sessions: each trading day
// opens at 21:00 on the evening before (Friday evening for Monday); the day before a holiday has
// none.
std::vector<CalendarBody> nightProduct() {
    // Tests below change entries by position: index 3 is 2024-03-08 and index 4 is 2024-03-07, the
    // oldest. A row added above them shifts those positions.
    return {
        day("2024-04-08", "2024-04-08 09:00:00", "2024-04-08 15:00:00"),  // after the holiday
        day("2024-04-03", "2024-04-02 21:00:00", "2024-04-03 15:00:00"),
        day("2024-03-11", "2024-03-08 21:00:00", "2024-03-11 15:00:00"),
        day("2024-03-08", "2024-03-07 21:00:00", "2024-03-08 15:00:00"),
        day("2024-03-07", "2024-03-06 21:00:00", "2024-03-07 15:00:00"),
    };
}

// The same weeks for a product that trades by day only.
std::vector<CalendarBody> dayProduct() {
    return {
        day("2024-03-11", "2024-03-11 09:00:00", "2024-03-11 15:00:00"),
        day("2024-03-08", "2024-03-08 09:00:00", "2024-03-08 15:00:00"),
        day("2024-03-07", "2024-03-07 09:00:00", "2024-03-07 15:00:00"),
    };
}

// Turns the index into its date, so expectations don't depend on a row's position; no index stays
// nullopt.
std::optional<std::string> tradingDate(const std::vector<CalendarBody>& days,
                                       const std::string& now) {
    auto index = tradingDayIndex(days, at(now));
    if (!index) return std::nullopt;
    return days[*index].nowDate;
}

TEST(TradingDayTest, FollowsTheSessionsOfTheMarketsDay) {
    struct Case {
        const char* what;
        bool night;
        const char* now;  // Asia/Shanghai
        std::optional<std::string> expected;
    };
    // The start time decides, not the date: at 21:30 on 2024-03-07 the entry for 2024-03-08 has
    // been open since 21:00, so it is current. At 16:00 it hasn't begun, so 2024-03-07 stays. Over
    // the holiday the next start is 09:00 on 2024-04-08, which keeps 2024-04-03 current until
    // then.
    const Case cases[] = {
        {"day session", true, "2024-03-07 10:00", "2024-03-07"},
        {"after the close, before the night", true, "2024-03-07 16:00", "2024-03-07"},
        {"night session joins the next day", true, "2024-03-07 21:30", "2024-03-08"},
        {"night after midnight", true, "2024-03-08 00:30", "2024-03-08"},
        {"Friday night belongs to Monday", true, "2024-03-08 21:30", "2024-03-11"},
        {"weekend after a Friday night", true, "2024-03-09 10:00", "2024-03-11"},
        {"weekend without night sessions", false, "2024-03-10 10:00", "2024-03-08"},
        {"day-only evening", false, "2024-03-07 21:30", "2024-03-07"},
        {"evening before a holiday", true, "2024-04-03 21:30", "2024-04-03"},
        {"inside the holiday", true, "2024-04-05 10:00", "2024-04-03"},
        {"after the newest day", true, "2024-04-09 10:00", "2024-04-08"},
        {"before the oldest day", true, "2024-03-01 10:00", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tradingDate(c.night ? nightProduct() : dayProduct(), c.now), c.expected)
            << c.what;
    }
}

TEST(TradingDayTest, UnreadableTextsNeverMoveToADayNotBegun) {
    auto days = nightProduct();
    days[4].nowDate = "07.03.2024";        // no date: not a candidate
    days[3].startDateTime = "not a time";  // the night of 2024-03-08 cannot be placed
    // With the oldest entry's date unreadable, the other readable starts all lie after 10:00 on
    // 2024-03-07, so no day is left to choose.
    EXPECT_EQ(tradingDate(days, "2024-03-07 10:00"), std::nullopt);
    // Only the date is repaired. The start of 2024-03-08 is still unreadable, so even at 21:30 the
    // answer stays on the day before.
    days[4].nowDate = "2024-03-07";
    EXPECT_EQ(tradingDate(days, "2024-03-07 21:30"), "2024-03-07");

    auto noEnd = nightProduct();
    noEnd[4].endDateTime.reset();  // an end unknown counts as over once the next day began
    EXPECT_EQ(tradingDate(noEnd, "2024-03-07 21:30"), "2024-03-08");
    // At 16:00 the next day's 21:00 start is still ahead, so the missing end changes nothing.
    EXPECT_EQ(tradingDate(noEnd, "2024-03-07 16:00"), "2024-03-07");

    EXPECT_EQ(tradingDayIndex({}, at("2024-03-07 10:00")), std::nullopt);
}

TEST(TradingDayTest, WindowListsEarlierDaysAndStopsAtTheOldest) {
    // The 4 counts earlier days, so the window has 4 + 1 entries and the position is the number of
    // days back. Only 2024-03-08 and 2024-03-07 exist here; the remaining slots are empty rather
    // than dropped.
    const auto window = tradingDayWindow(nightProduct(), at("2024-03-07 21:30"), 4);
    ASSERT_EQ(window.size(), 5u);
    EXPECT_EQ(window[0]->nowDate, "2024-03-08");
    EXPECT_EQ(window[1]->nowDate, "2024-03-07");
    EXPECT_FALSE(window[2]);
    EXPECT_FALSE(window[4]);

    // Without a current day the window keeps its full length, 2 + 1, with every slot empty.
    const auto none = tradingDayWindow(nightProduct(), at("2024-01-01 10:00"), 2);
    EXPECT_EQ(none.size(), 3u);
    for (const auto& entry : none) EXPECT_FALSE(entry);
}

// The statement a login asks to confirm is that of the market's trading day before the current
// one: the day a night session follows, the Friday on a Monday.
TEST(TradingDayTest, ThePreviousTradingDayIsTheLatestOverTheProducts) {
    // The products can be in different days at once. On Friday 2024-03-08 at 21:30 "cu" is already
    // in 2024-03-11, with 2024-03-08 before it, while "SR" is still in 2024-03-08, with 2024-03-07
    // before it; the later date, 2024-03-08, is expected.
    const TradingCalendar market{{"cu", nightProduct()}, {"SR", dayProduct()}};
    const TradingCalendar dayOnly{{"SR", dayProduct()}};
    struct Case {
        const char* what;
        // Held by reference, so both calendars must be declared before the table and outlive it.
        const TradingCalendar& calendar;
        const char* now;  // Asia/Shanghai
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"a night session follows the day just closed", market, "2024-03-07 21:30", "2024-03-07"},
        {"after midnight in the night session", market, "2024-03-08 00:30", "2024-03-07"},
        {"the day session", market, "2024-03-08 10:00", "2024-03-07"},
        {"after the close, before the night", market, "2024-03-08 16:00", "2024-03-07"},
        {"Friday night", market, "2024-03-08 21:30", "2024-03-08"},
        {"the weekend", market, "2024-03-10 10:00", "2024-03-08"},
        {"Monday before the open", market, "2024-03-11 08:00", "2024-03-08"},
        {"Monday's day session", market, "2024-03-11 10:00", "2024-03-08"},
        {"after a holiday", market, "2024-04-08 10:00", "2024-04-03"},
        {"a day-only market in the evening", dayOnly, "2024-03-08 21:30", "2024-03-07"},
        {"before the oldest day", market, "2024-03-01 10:00", std::nullopt},
        {"the oldest day has none before it", dayOnly, "2024-03-07 10:00", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(previousTradingDate(c.calendar, at(c.now)), c.expected) << c.what;
    }
    EXPECT_EQ(previousTradingDate({}, at("2024-03-08 10:00")), std::nullopt);
}

TEST(TradingDayTest, CurrentDayReadsTheStoresCalendarByProduct) {
    fc::testing::TestChartStores own;
    own.calendar = TradingCalendar{{"cu", nightProduct()}};
    const ChartStores stores = own.stores();
    // The server's clock, which the app's "now" follows.
    ASSERT_TRUE(TimeServer::shared().update("2024-03-07 21:30:00:000"));
    // The clock stands at 21:30, inside the night session that belongs to 2024-03-08.
    EXPECT_EQ(currentTradingDay(stores, "cu")->nowDate, "2024-03-08");
    EXPECT_EQ(currentTradingDayWindow(stores, "cu", 1)[1]->nowDate, "2024-03-07");
    EXPECT_FALSE(currentTradingDay(stores, "au"));
    EXPECT_FALSE(currentTradingDay(stores, ""));
    // A product absent from the calendar still gets a window of 2 + 1 slots.
    EXPECT_EQ(currentTradingDayWindow(stores, "au", 2).size(), 3u);
    // The time server is shared by the whole process; without the reset, later tests would inherit
    // this clock.
    TimeServer::shared().reset();
}

TEST(TradingDayTest, ANewTradingDayEmptiesBothChartCaches) {
    fc::testing::TestChartStores own;
    // The stores work on the fake's own data: values set on it after this line are seen by the
    // calls below, and their changes show up in it.
    const ChartStores stores = own.stores();
    // Puts one entry into each cache, so that an empty map afterwards can only come from the call
    // under test.
    auto fill = [&] {
        own.settings.timeLineMap["cu2405"] = {};
        own.settings.kLineMap["cu2405_1日"] = {};
    };
    fill();

    // Nothing stored yet: the first day-0 answer stores the day, nothing is cleared here.
    EXPECT_FALSE(followTradeDate(stores, "2024-03-04"));
    EXPECT_FALSE(own.tradeDate);
    EXPECT_FALSE(own.settings.timeLineMap.empty());

    // Stored by hand, because the call above left the date unset. The same day again must keep the
    // caches; only a different one clears them.
    own.tradeDate = "2024-03-04";
    EXPECT_FALSE(followTradeDate(stores, "2024-03-04"));
    EXPECT_FALSE(own.settings.kLineMap.empty());

    EXPECT_TRUE(followTradeDate(stores, "2024-03-05"));
    EXPECT_TRUE(own.settings.timeLineMap.empty());
    EXPECT_TRUE(own.settings.kLineMap.empty());
    EXPECT_EQ(own.tradeDate, "2024-03-05");

    // The change of day emptied both maps, so they are filled again before the next change, from
    // 2024-03-05 to no day.
    fill();
    EXPECT_TRUE(followTradeDate(stores, std::nullopt));  // no day shown any more
    EXPECT_EQ(own.tradeDate, "");
}

}  // namespace
}  // namespace fc
