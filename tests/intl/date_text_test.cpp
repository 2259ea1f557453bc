#include "intl/date_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>

namespace fc {
namespace {

TEST(DateFormatterTest, FormatsAndParsesInTheMarketZone) {
    // 2024-05-06 01:30:00.123 UTC is 09:30:00.123 in Shanghai.
    auto t = timeFromSeconds(1714959000.123);
    EXPECT_EQ(formatDate(t, "yyyy-MM-dd HH:mm:ss.SSS"), "2024-05-06 09:30:00.123");
    auto parsed = dateFromString("yyyy-MM-dd HH:mm:ss:SSS", "2024-05-06 09:30:00:123");
    ASSERT_TRUE(parsed);
    EXPECT_NEAR(secondsSince1970(*parsed), 1714959000.123, 1e-6);
}

TEST(DateFormatterTest, TextThatDoesNotMatchThePatternGivesNoDate) {
    for (const char* text :
         {"2024-05-06 09:30:00.123", "2024-05-06", "", "2024-05-06 09:30:00:123x"}) {
        EXPECT_FALSE(dateFromString("yyyy-MM-dd HH:mm:ss:SSS", text)) << text;
    }
}

// Only a text of the pattern's form reaches ICU, which faults on some others (a fraction of 35 or
// more digits divides by zero).
TEST(DateFormatterTest, TextsNotOfThePatternsFormAreRefusedBeforeParsing) {
    const std::string fraction35(35, '7'), zeros35(35, '0');
    struct Case {
        std::string pattern, text;
    } cases[] = {
        {"yyyy-MM-dd HH:mm:ss:SSS", "2024-05-06 09:30:01:" + fraction35},
        {"yyyy-MM-dd HH:mm:ss:SSS", "2024-05-06 09:30:01:" + zeros35},
        {"yyyy-MM-dd HH:mm:ss:SSS", "2024-05-06 09:30:01:" + fraction35.substr(1)},
        {"yyyy-MM-dd HH:mm:ss.SSS", "2024-05-06 09:30:01." + fraction35},
        {"yyyy-MM-dd HH:mm:ss:SSS", "2024-05-06 09:30:" + zeros35 + "1:123"},
        {"yyyy-MM-dd HH:mm:ss:SSS", "2024-05-06 09:30:01:1"},
        {"yyyy-MM-dd HH:mm:ss", "2024-5-06 09:30:01"},
        {"yyyy-MM-dd HH:mm:ss", "02024-05-06 09:30:01"},
        {"yyyy-MM-dd HH:mm:ss", "+024-05-06 09:30:01"},
        {"yyyy-MM-dd HH:mm:ss", "2024-05-06\t09:30:01"},
        {"yyyy-MM-dd", "２０２４-05-06"},
        {"HH:mm", "9:30"},
        // A field that is not a number reads nothing.
        {"yyyy-MM-dd EEE", "2024-05-06 周一"},
        {"yyyy-MM-dd 'at' HH", "2024-05-06 at 09"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(DateFormatter(c.pattern).parse(c.text)) << c.pattern << " " << c.text;
    }
    // The form alone still lets through what the pattern reads.
    EXPECT_TRUE(DateFormatter("HH:mm").parse("09:30"));
    EXPECT_TRUE(DateFormatter("yyyy-MM-dd").parse("2024-05-06"));
}

// The one-off forms keep a formatter per pattern and thread: each pattern keeps giving its own
// texts, also with more patterns in use than are kept, and on another thread.
TEST(DateFormatterTest, KeptFormattersServeTheirOwnPattern) {
    const auto t = timeFromSeconds(1714959000.0);  // 2024-05-06 09:30:00 in Shanghai
    auto check = [&] {
        for (int round = 0; round < 2; ++round) {
            for (std::size_t n = 0; n < 40; ++n) {
                const std::string tail(n, '/');
                EXPECT_EQ(formatDate(t, "yyyy-MM-dd" + tail), "2024-05-06" + tail) << n;
                auto back = dateFromString("HH:mm" + tail, "09:30" + tail);
                ASSERT_TRUE(back) << n;
                EXPECT_EQ(formatDate(*back, "HH:mm"), "09:30");
            }
        }
    };
    check();
    std::thread other(check);
    other.join();
}

TEST(DateFormatterTest, TimesATimePointCannotHoldAreRefused) {
    // A TimePoint counts nanoseconds in 64 bits: 1677-09-21 00:12:43 to 2262-04-11 23:47:16 UTC.
    struct Case {
        const char* text;
        bool read;
    } cases[] = {
        {"2262-04-11 23:59:59", true},   {"1677-09-22 00:00:00", true},
        {"2262-04-12 08:00:00", false},  {"2263-01-01 00:00:00", false},
        {"1677-09-20 00:00:00", false},  {"1600-01-01 00:00:00", false},
        {"5-01-01 00:00:00", false},     {"0-12-31 23:59:59", false},
        {"99999-01-01 00:00:00", false},
    };
    const DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    for (const auto& c : cases) {
        auto t = formatter.parse(c.text);
        EXPECT_EQ(t.has_value(), c.read) << c.text;
        if (t) {
            EXPECT_EQ(formatter.format(*t), c.text);
        }
    }
}

// A text read is the exact time it names, and writes back as the same text: no millisecond is
// lost on the way, and no day before 1824 (where a time's nanoseconds since 1970 pass 2^62).
TEST(DateFormatterTest, ATextReadIsTheExactTimeItNamesAndWritesBackTheSame) {
    struct Case {
        const char* pattern;
        const char* text;
        std::int64_t millisSince1970;
    } cases[] = {
        {"yyyy-MM-dd HH:mm:ss.SSS", "2004-03-24 20:53:05.807", 1080132785807},
        {"yyyy-MM-dd HH:mm:ss.SSS", "2030-08-05 22:57:03.695", 1912172223695},
        {"yyyy-MM-dd HH:mm:ss:SSS", "2017-07-02 20:08:33:454", 1498997313454},
        {"yyyy-MM-dd HH:mm:ss.SSS", "1697-04-15 03:29:14.272", -8605974988728},
        // Before 1901 the zone's local mean time, 8:05:43 ahead of UTC.
        {"yyyy-MM-dd HH:mm:ss", "1800-01-01 00:00:00", -5364691543000},
        {"yyyy-MM-dd", "1823-06-01", -4625885143000},
        {"yyyy-MM-dd", "1700-01-01", -8520365143000},
        {"yyyy-MM-dd", "1824-01-01", -4607395543000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DateFormatter formatter(c.pattern);
        const auto t = formatter.parse(c.text);
        ASSERT_TRUE(t);
        EXPECT_EQ(*t, TimePoint{std::chrono::milliseconds(c.millisSince1970)});
        EXPECT_EQ(formatter.format(*t), c.text);
    }
}

TEST(DateFormatterTest, SecondsConvertOnlyWithinTheRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double s :
         {9223372036.9, -9223372037.0, 9.3e9 + 978307200.0, 1e300, -1e300, inf, -inf, nan}) {
        EXPECT_FALSE(checkedTimeFromSeconds(s)) << s;
    }
    for (double s : {0.0, 1714959000.123, 9223372036.0, -9223372036.0}) {
        auto t = checkedTimeFromSeconds(s);
        ASSERT_TRUE(t) << s;
        EXPECT_NEAR(secondsSince1970(*t), s, 1e-6) << s;
    }
    // The unchecked form holds a time at the nearest end instead.
    EXPECT_EQ(timeFromSeconds(1e300), TimePoint::max());
    EXPECT_EQ(timeFromSeconds(-inf), TimePoint::min());
    EXPECT_EQ(timeFromSeconds(nan), TimePoint{});
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

TEST(TimeTest, DurationText) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    for (auto [seconds, text] : std::initializer_list<Case>{
             {0, "0秒"},
             {25, "25秒"},
             {60, "60秒"},
             {-5, "-5秒"},
             {61, "1分1秒"},
             {125, "2分5秒"},
             {3600, "60分0秒"},
             {3601, "1时0分"},
             {86400, "24时0分"},
             {86401, "1天0时"},
             {86400 + 3600 + 1, "1天1时"},
             {10 * 86400 + 23 * 3600 + 3599, "10天23时"},
         }) {
        EXPECT_EQ(Time::durationText(seconds), text) << seconds;
    }
}

TEST(TimeTest, IsSameHourMinuteInTheMarketZone) {
    // 2024-05-06 09:30:00 in Shanghai is 01:30:00 UTC.
    const double morning = 1714959000.0;
    const double day = 86400.0;
    struct Case {
        double first, second;
        bool same;
    };
    for (auto [first, second, same] : std::initializer_list<Case>{
             {morning + 5, morning + 59 - day, true},  // 09:30:05 today, 09:30:59 yesterday
             {morning + 59, morning + 60, false},      // 09:30:59 and 09:31:00
             {morning, morning + 3600, false},         // same minute, other hour
             {morning + 0.999, morning + 59.999, true},
             // 23:59 and 00:00 in Shanghai: the same minute in UTC, but not in the market's zone.
             {morning + 14.5 * 3600 - 60, morning + 14.5 * 3600, false},
             // 07:59:30 in Shanghai is 23:59:30 UTC the day before: 07:59 is what counts.
             {morning - 5430, morning - 5430 + 7 * day + 29, true},
             {morning, std::numeric_limits<double>::quiet_NaN(), false},
             {-1.0, -1.0 + day, true},  // before 1970
         }) {
        EXPECT_EQ(Time::isSameHourMinute(first, second), same)
            << std::fixed << first << " " << second;
    }
}

}  // namespace
}  // namespace fc
