// The texts of the log-day keyboard's rows.

#include <gtest/gtest.h>

#include <vector>

#include "intl/date_text.h"
#include "keyboards/exchange_log_date_model.h"

namespace fc {
namespace {

TEST(LogDayTextsTest, TodayAndWeekdaysAreReckonedInTheMarketsZone) {
    // Tuesday 2024-12-31 at 00:30 in Shanghai: still Monday the 30th on a UTC device.
    const TimePoint now = *dateFromString("yyyy-MM-dd HH:mm", "2024-12-31 00:30");
    struct Case {
        DateComponents day;
        const char* left;
        const char* right;
    };
    const std::vector<Case> cases = {
        {{2024, 12, 31, 0, 0, 0, 3}, "12月31日", "今天"},
        {{2024, 12, 30, 23, 0, 0, 2}, "12月30日", "星期一"},
        {{2024, 12, 25, 9, 0, 0, 4}, "12月25日", "星期三"},
        {{2023, 12, 31, 0, 0, 0, 1}, "12月31日", "星期日"},  // another year's same day
        {{2025, 1, 5, 0, 0, 0, 1}, "01月05日", "星期日"},
        {{2025, 1, 11, 0, 0, 0, 7}, "01月11日", "星期六"},
        {{2025, 1, 12, 0, 0, 0, 8}, "01月12日", ""},  // no such weekday
        {{2025, 1, 12, 0, 0, 0, 0}, "", ""},          // weekday missing
        {{2025, 0, 12, 0, 0, 0, 1}, "", ""},          // month missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        const auto [left, right] = logDayTexts(c.day, now);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

}  // namespace
}  // namespace fc
