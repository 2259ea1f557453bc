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
}

}  // namespace
}  // namespace fc
