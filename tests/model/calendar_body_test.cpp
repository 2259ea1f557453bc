/*
 * Checks the trading calendar: how long a day's sessions last and how days travel as JSON.
 * totalMinutes adds up the periods of the frame list from their full date and time texts, so a
 * night session may cross midnight. A period it cannot measure makes the total of the whole day 0
 * instead of giving a partial sum. Decoding is strict about types, while missing or null keys
 * simply stay absent.
 */
#include "model/calendar_body.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace fc {
namespace {

// Sets the frame list even when given no periods, so day({}) differs from a default CalendarBody,
// which has none.
CalendarBody day(std::vector<FrameListBody> periods) {
    CalendarBody d;
    d.frameList = std::move(periods);
    return d;
}

// Either side may be left out by passing {}, which stands for a key absent from the calendar.
FrameListBody period(std::optional<std::string> start, std::optional<std::string> end) {
    return FrameListBody{std::move(start), std::move(end)};
}

TEST(CalendarBodyTest, TotalMinutesOfDayAndNightSessions) {
    // Night and day together give 120 + 75 + 90 = 285 minutes. A period with neither side is
    // skipped and the good hour beside it still counts as 60, but a period with just one side
    // brings the day to 0, even next to a good one.
    struct Case {
        const char* name;
        CalendarBody day;
        double minutes;
    } cases[] = {
        {"two morning periods",
         day({period("2024-01-02 09:00:00", "2024-01-02 10:15:00"),
              period("2024-01-02 10:30:00", "2024-01-02 11:30:00")}),
         135.0},
        {"night session past midnight", day({period("2024-01-01 21:00:00", "2024-01-02 01:00:00")}),
         240.0},
        {"night and day",
         day({period("2024-01-01 21:00:00", "2024-01-01 23:00:00"),
              period("2024-01-02 09:00:00", "2024-01-02 10:15:00"),
              period("2024-01-02 13:30:00", "2024-01-02 15:00:00")}),
         285.0},
        {"fraction of a minute", day({period("2024-01-02 09:00:00", "2024-01-02 11:15:45")}),
         135.75},
        {"no frame list", CalendarBody{}, 0.0},
        {"empty frame list", day({}), 0.0},
        {"a period with neither side adds nothing",
         day({period({}, {}), period("2024-01-02 09:00:00", "2024-01-02 10:00:00")}), 60.0},
        // A side counted as 1970 would give tens of millions of minutes.
        {"missing start", day({period({}, "2024-01-02 10:00:00")}), 0.0},
        {"missing end beside a good period",
         day({period("2024-01-02 09:00:00", "2024-01-02 10:00:00"),
              period("2024-01-02 10:30:00", {})}),
         0.0},
        {"unreadable end", day({period("2024-01-02 09:00:00", "10:00")}), 0.0},
        {"unreadable both", day({period("x", "y")}), 0.0},
        // Times no clock holds, and two ends too far apart to subtract, leave the day unknown.
        {"period in 2263", day({period("2263-01-02 09:00:00", "2263-01-02 10:00:00")}), 0.0},
        {"period ending in 1677", day({period("1677-01-02 09:00:00", "1677-01-02 10:00:00")}), 0.0},
        {"one-digit year", day({period("5-01-02 09:00:00", "2024-01-02 10:00:00")}), 0.0},
        {"ends 580 years apart", day({period("1680-01-01 00:00:00", "2260-01-01 00:00:00")}), 0.0},
        {"far apart beside a good period",
         day({period("2024-01-02 09:00:00", "2024-01-02 10:00:00"),
              period("2260-01-01 00:00:00", "1680-01-01 00:00:00")}),
         0.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.day.totalMinutes(), c.minutes) << c.name;
    // Refers to the "fraction of a minute" case by its position, so inserting a case before it
    // shifts the index. Converting 135.75 to an integer cuts off the fraction and does not round
    // up to 136.
    EXPECT_EQ(static_cast<std::int64_t>(cases[3].day.totalMinutes()), 135);
}

TEST(CalendarBodyTest, CalendarDecodesStrictlyAndEncodesWithoutAbsentKeys) {
    auto v = json::parse(R"({"ag":[{"nowDate":"2024-01-02","startDateTime":"2024-01-01 21:00:00",)"
                         R"("endDateTime":"2024-01-02 15:00:00","frameList":[{"startDateTime":)"
                         R"("2024-01-01 21:00:00","endDateTime":"2024-01-02 02:30:00"}]},)"
                         R"({"nowDate":null,"extra":1}]})")
                 .value();
    auto calendar = json::decode<std::map<std::string, std::vector<CalendarBody>>>(v);
    ASSERT_TRUE(calendar);
    const auto& days = calendar->at("ag");
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].nowDate, "2024-01-02");
    // From 21:00 to 02:30 the next day is five and a half hours, or 330 minutes; the day's own
    // start and end, which span 18 hours, do not enter the sum.
    EXPECT_DOUBLE_EQ(days[0].totalMinutes(), 330.0);
    EXPECT_FALSE(days[1].nowDate);
    EXPECT_FALSE(days[1].frameList);
    // The second day held only a null date and an undeclared key, and neither is written back.
    EXPECT_EQ(json::serialize(json::encode(days[1])).value(), "{}");
    EXPECT_EQ(json::serialize(json::encode(days[0])).value(),
              R"({"frameList":[{"startDateTime":"2024-01-01 21:00:00","endDateTime":)"
              R"("2024-01-02 02:30:00"}],"nowDate":"2024-01-02","startDateTime":)"
              R"("2024-01-01 21:00:00","endDateTime":"2024-01-02 15:00:00"})");

    // One mistyped value anywhere, even deep inside a period, fails the whole calendar: a number
    // for a date, an object for the frame list, or a text for a day.
    for (const char* bad :
         {R"({"ag":[{"nowDate":20240102}]})", R"({"ag":[{"frameList":[{"endDateTime":5}]}]})",
          R"({"ag":[{"frameList":{}}]})", R"({"ag":["day"]})"}) {
        EXPECT_FALSE((json::decode<std::map<std::string, std::vector<CalendarBody>>>(
            json::parse(bad).value())))
            << bad;
    }
}

}  // namespace
}  // namespace fc
