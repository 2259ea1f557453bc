/*
 * Pins the conversion between instants and date text in the market's zone, eight hours ahead of
 * UTC, in both directions, and the refusal of text that strays from its pattern.
 */
#include "base/date_text.h"

#include <gtest/gtest.h>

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
    // The first text differs from the pattern only in the dot before the milliseconds, the last
    // only by a trailing character.
    for (const char* text : {"2024-05-06 09:30:00.123", "2024-05-06", "", "2024-05-06 09:30:00:123x"}) {
        EXPECT_FALSE(dateFromString("yyyy-MM-dd HH:mm:ss:SSS", text)) << text;
    }
}

}  // namespace
}  // namespace fc
