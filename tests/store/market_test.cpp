#include "store/market.h"

#include <gtest/gtest.h>

#include "store/store_fixture.h"

namespace fc {
namespace {

using namespace fc::testing;

CalendarBody day(const char* date, std::vector<FrameListBody> frames,
                 std::optional<std::string> start = std::nullopt,
                 std::optional<std::string> end = std::nullopt) {
    CalendarBody d;
    d.nowDate = date;
    d.frameList = std::move(frames);
    d.startDateTime = std::move(start);
    d.endDateTime = std::move(end);
    return d;
}

FrameListBody frame(std::optional<std::string> start, std::optional<std::string> end) {
    return FrameListBody{std::move(start), std::move(end)};
}

// A product with day sessions and a night session that belongs to the next trading day:
// Thursday 10 Dec, Friday 11 Dec, and Monday 14 Dec whose night session opens Friday evening.
TradingCalendar calendar() {
    TradingCalendar c;
    c["AU"] = {
        day("2026-12-10", {frame("2026-12-10 09:00:00", "2026-12-10 10:15:00")}),
        day("2026-12-11", {frame("2026-12-11 09:00:00", "2026-12-11 10:15:00")},
            "2026-12-10 21:00:00", "2026-12-11 15:00:00"),
        day("2026-12-14",
            {frame("2026-12-11 21:00:00", "2026-12-12 02:30:00"),
             frame("2026-12-14 09:00:00", "2026-12-14 10:15:00")},
            "2026-12-11 21:00:00", "2026-12-14 15:00:00"),
    };
    c["CU"] = {day("2026-12-10", {frame(std::nullopt, "2026-12-10 10:15:00"),
                                  frame("2026-12-10 13:00:00", std::nullopt)})};
    c["FUT"] = {day("2027-01-04", {frame("2027-01-04 09:00:00", "2027-01-04 10:15:00")})};
    return c;
}

TEST(MarketTest, TradingAcrossSessionBoundsNightsAndWeekends) {
    const auto cal = calendar();
    struct Case {
        const char* code;
        const char* now;
        bool trading;
        std::optional<std::string> day;
    };
    const Case cases[] = {
        {"AU", "2026-12-10 09:00:00", false, "2026-12-10"},  // both ends excluded
        {"AU", "2026-12-10 09:00:01", true, "2026-12-10"},
        {"AU", "2026-12-10 10:15:00", false, "2026-12-10"},
        {"AU", "2026-12-11 09:30:00", true, "2026-12-11"},
        {"AU", "2026-12-11 22:00:00", true, "2026-12-14"},  // Friday night: Monday's day
        {"AU", "2026-12-12 01:00:00", true, "2026-12-14"},  // after midnight, Saturday
        {"AU", "2026-12-12 10:00:00", false, "2026-12-14"},
        {"AU", "2026-12-13 10:00:00", false, "2026-12-14"},  // Sunday, within Monday's span
        {"AU", "2026-12-09 10:00:00", false, std::nullopt},  // before the first known day
        {"CU", "2026-12-12 10:00:00", false, "2026-12-10"},  // the last day before a weekend
        {"CU", "1970-01-02 00:00:00", false, std::nullopt},
        {"FUT", "2026-12-12 10:00:00", false, std::nullopt},  // only later days: no loop
        {"XX", "2026-12-10 09:30:00", false, std::nullopt},
        {"", "2026-12-10 09:30:00", false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto now = marketTime(c.now);
        const auto d = Market::tradingDay(c.code, cal, now);
        EXPECT_EQ(d ? d->nowDate : std::nullopt, c.day) << c.code << " " << c.now;
        EXPECT_EQ(Market::isTrading(c.code, cal, now), c.trading) << c.code << " " << c.now;
    }
    // A section without a start counts from 1970 until its end; one without an end never.
    EXPECT_TRUE(Market::isTrading("CU", cal, marketTime("2026-12-10 08:00:00")));
    EXPECT_FALSE(Market::isTrading("CU", cal, marketTime("2026-12-10 14:00:00")));
    // A deal stamped with a section's first second was made in it; one stamped with its end not.
    for (const auto& [at, dealt] : {std::pair{"2026-12-10 09:00:00", true},
                                    {"2026-12-10 10:14:59", true},
                                    {"2026-12-10 10:15:00", false},
                                    {"2026-12-11 21:00:00", true},
                                    {"2026-12-12 10:00:00", false}})
        EXPECT_EQ(Market::tradesInSecond("AU", cal, marketTime(at)), dealt) << at;
    // A night session opens the next trading day.
    EXPECT_EQ(Market::tradingDayOpens("AU", cal, marketTime("2026-12-14 10:00:00")),
              marketTime("2026-12-11 21:00:00"));
    EXPECT_EQ(Market::tradingDayOpens("CU", cal, marketTime("2026-12-10 14:00:00")), std::nullopt);
}

// A product with a morning break, a lunch break and night sessions past midnight, over the week
// of a holiday: Wednesday 30 Sep has no night session after it, the market opens again on
// Thursday 8 Oct, and Friday 9 Oct's night session opens Monday 12 Oct. Another product's texts
// are partly no times or dates.
TradingCalendar holidayCalendar() {
    auto sessions = [](const char* date, const char* night, const char* nightEnd) {
        std::vector<FrameListBody> frames;
        if (night) frames.push_back(frame(night, nightEnd));
        const std::string d = date;
        frames.push_back(frame(d + " 09:00:00", d + " 10:15:00"));
        frames.push_back(frame(d + " 10:30:00", d + " 11:30:00"));
        frames.push_back(frame(d + " 13:30:00", d + " 15:00:00"));
        return frames;
    };
    TradingCalendar c;
    c["RB"] = {
        day("2026-10-12", sessions("2026-10-12", "2026-10-09 21:00:00", "2026-10-10 02:30:00"),
            "2026-10-09 21:00:00", "2026-10-12 15:00:00"),
        day("2026-10-09", sessions("2026-10-09", "2026-10-08 21:00:00", "2026-10-09 02:30:00"),
            "2026-10-08 21:00:00", "2026-10-09 15:00:00"),
        day("2026-10-08", sessions("2026-10-08", nullptr, nullptr), "2026-10-08 09:00:00",
            "2026-10-08 15:00:00"),
        day("2026-09-30", sessions("2026-09-30", "2026-09-29 21:00:00", "2026-09-30 02:30:00"),
            "2026-09-29 21:00:00", "2026-09-30 15:00:00"),
        day("2026-09-29", sessions("2026-09-29", nullptr, nullptr), "2026-09-29 09:00:00",
            "2026-09-29 15:00:00"),
    };
    c["BAD"] = {day("2026-10-08", {frame("2026-10-08 9:00:00", "2026-10-08 15:00:00")},
                    "2026-10-08 09:00:00", "2026-10-08 15:00"),
                day("2026-10-0x", {frame("2026-10-07 09:00:00", "2026-10-07 15:00:00")})};
    return c;
}

// The days are read once into numbers; the answers are those of the texts, through breaks,
// nights past midnight, a holiday and texts that are no times.
TEST(MarketTest, TradingThroughBreaksNightsAndAHoliday) {
    const auto cal = holidayCalendar();
    struct Case {
        const char* code;
        const char* now;
        bool trading;
        std::optional<std::string> day;
    };
    const Case cases[] = {
        {"RB", "2026-09-29 08:59:59", false, "2026-09-29"},
        {"RB", "2026-09-29 09:00:01", true, "2026-09-29"},
        {"RB", "2026-09-29 10:20:00", false, "2026-09-29"},  // the morning break
        {"RB", "2026-09-29 12:00:00", false, "2026-09-29"},  // lunch
        {"RB", "2026-09-29 14:59:59", true, "2026-09-29"},
        {"RB", "2026-09-29 15:00:00", false, "2026-09-29"},
        {"RB", "2026-09-29 20:59:59", false, "2026-09-29"},
        {"RB", "2026-09-29 21:00:00", false, "2026-09-30"},  // the night opens the next day
        {"RB", "2026-09-29 23:59:59", true, "2026-09-30"},
        {"RB", "2026-09-30 00:00:00", true, "2026-09-30"},  // past midnight
        {"RB", "2026-09-30 02:30:00", false, "2026-09-30"},
        {"RB", "2026-09-30 09:30:00", true, "2026-09-30"},
        {"RB", "2026-09-30 22:00:00", false, "2026-09-30"},  // no night before the holiday
        {"RB", "2026-10-01 10:00:00", false, "2026-09-30"},  // the holiday
        {"RB", "2026-10-07 23:00:00", false, "2026-09-30"},
        {"RB", "2026-10-08 09:00:01", true, "2026-10-08"},
        {"RB", "2026-10-08 21:30:00", true, "2026-10-09"},
        {"RB", "2026-10-10 01:00:00", true, "2026-10-12"},   // Saturday morning
        {"RB", "2026-10-11 12:00:00", false, "2026-10-12"},  // Sunday
        {"RB", "2026-10-12 13:45:00", true, "2026-10-12"},
        {"RB", "2026-10-13 09:30:00", false, "2026-10-12"},  // after the last known day
        {"RB", "2026-09-28 09:30:00", false, std::nullopt},
        {"BAD", "2026-10-08 10:00:00", true, "2026-10-08"},   // a start that is no time: 1970
        {"BAD", "2026-10-07 10:00:00", false, std::nullopt},  // no readable date
    };
    for (const auto& c : cases) {
        const auto now = marketTime(c.now);
        const auto d = Market::tradingDay(c.code, cal, now);
        EXPECT_EQ(d ? d->nowDate : std::nullopt, c.day) << c.code << " " << c.now;
        EXPECT_EQ(Market::isTrading(c.code, cal, now), c.trading) << c.code << " " << c.now;
    }
}

// The numbers follow the calendar: one changed in place, replaced or another of the same product
// is read again.
TEST(MarketTest, ACalendarChangedOrReplacedIsReadAgain) {
    auto cal = holidayCalendar();
    const auto morning = marketTime("2026-09-29 09:30:00");
    const auto lunch = marketTime("2026-09-29 12:00:00");
    ASSERT_TRUE(Market::isTrading("RB", cal, morning));
    ASSERT_FALSE(Market::isTrading("RB", cal, lunch));

    auto& monday = cal["RB"].back();
    (*monday.frameList)[1].endDateTime = "2026-09-29 12:30:00";  // the morning runs past noon
    EXPECT_TRUE(Market::isTrading("RB", cal, lunch));
    monday.frameList->clear();
    EXPECT_FALSE(Market::isTrading("RB", cal, morning));
    monday.nowDate = "2026-09-28";
    monday.startDateTime.reset();
    EXPECT_EQ(Market::tradingDay("RB", cal, morning)->nowDate, "2026-09-28");

    cal = holidayCalendar();
    EXPECT_TRUE(Market::isTrading("RB", cal, morning));
    const auto other = calendar();  // no "RB"
    EXPECT_FALSE(Market::isTrading("RB", other, morning));
    TradingCalendar renamed{{"RB", other.at("AU")}};
    EXPECT_TRUE(Market::isTrading("RB", renamed, marketTime("2026-12-10 09:30:00")));
    EXPECT_FALSE(Market::isTrading("RB", cal, marketTime("2026-12-10 09:30:00")));
    EXPECT_TRUE(Market::isTrading("RB", cal, morning));
}

}  // namespace
}  // namespace fc
