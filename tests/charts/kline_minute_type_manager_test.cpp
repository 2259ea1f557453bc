/*
 * Covers the conversion of a cycle to seconds and to its title, and the step from one enabled
 * cycle to the next. nextCycle works on a list handed to it, while nextEnabledCycle takes the list
 * from Preferences, so the last part runs in fresh app folders and stores its own lists first.
 */
#include "charts/kline_minute_type_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/user_defaults.h"
#include "store/pref.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

using U = KlineCycleUnit;

TEST(KLineMinuteTypeManager, LengthsAndTitlesOfEveryUnit) {
    struct Case {
        std::int64_t number;
        U unit;
        std::int64_t seconds;
        const char* title;
    };
    // A count of 1 has a 线 title for day, week, month and season; other counts put the number
    // before the unit, as in "2日". A month counts as 30 days, 2592000 seconds, and a negative
    // count keeps its sign in both results.
    const Case cases[] = {
        {30, U::second, 30, "30秒"},         {5, U::minute, 300, "5分钟"},
        {1, U::hour, 3600, "1小时"},         {1, U::day, 86400, "日线"},
        {2, U::day, 2 * 86400, "2日"},       {1, U::week, 604800, "周线"},
        {2, U::month, 2 * 2592000, "2月"},   {1, U::month, 2592000, "月线"},
        {1, U::season, 4 * 2592000, "季线"}, {2, U::season, 8 * 2592000, "2季"},
        {1, U::year, 31536000, "1年"},  // 365 days, and no 线 form
        {-3, U::minute, -180, "-3分钟"},
    };
    for (const Case& c : cases) {
        KlineCycleModel cycle{c.number, c.unit, true};
        EXPECT_EQ(KLineMinuteTypeManager::seconds(cycle), c.seconds) << c.title;
        EXPECT_EQ(KLineMinuteTypeManager::title(cycle), c.title);
    }
    // No cycle at all is valid input and gives 0 seconds and an empty title.
    EXPECT_EQ(KLineMinuteTypeManager::seconds(std::nullopt), 0);
    EXPECT_EQ(KLineMinuteTypeManager::title(std::nullopt), "");
    // A product beyond 64 bits is held at the limit rather than wrapping.
    EXPECT_EQ(KLineMinuteTypeManager::seconds(
                  KlineCycleModel{std::numeric_limits<std::int64_t>::max() / 2, U::year, true}),
              std::numeric_limits<std::int64_t>::max());
}

TEST(KLineMinuteTypeManager, NextEnabledCycleWrapsAndIgnoresTheEnableFlag) {
    const std::vector<KlineCycleModel> enabled{
        {1, U::minute, true}, {5, U::minute, true}, {1, U::day, true}};
    auto next = [&](std::optional<KlineCycleModel> c) {
        return KLineMinuteTypeManager::nextCycle(enabled, c);
    };
    EXPECT_EQ(next(KlineCycleModel{5, U::minute, true}), (KlineCycleModel{1, U::day, true}));
    EXPECT_EQ(next(KlineCycleModel{1, U::day, true}), (KlineCycleModel{1, U::minute, true}));
    // A cycle that is not in the list, like no cycle, leads to the first entry; the last entry
    // wraps to it as well.
    EXPECT_EQ(next(KlineCycleModel{2, U::hour, true}), (KlineCycleModel{1, U::minute, true}));
    EXPECT_EQ(next(KlineCycleModel{5, U::minute, false}), (KlineCycleModel{1, U::day, true}));
    EXPECT_EQ(next(std::nullopt), (KlineCycleModel{1, U::minute, true}));
    // With an empty list there is nothing to wrap to, so the result is empty even though a cycle
    // was given.
    EXPECT_EQ(KLineMinuteTypeManager::nextCycle({}, KlineCycleModel{1, U::day, true}),
              std::nullopt);

    // The stored list is read at each call.
    fc::testing::FreshAppFolders folders;
    const Preferences prefs(platform::UserDefaults::standard());
    prefs.setEnabledKlineCycles(enabled);
    EXPECT_EQ(KLineMinuteTypeManager::nextEnabledCycle(prefs, KlineCycleModel{1, U::minute, true}),
              (KlineCycleModel{5, U::minute, true}));
    // One minute is now the last entry and wraps to 15 minutes. A list remembered from the call
    // before would still answer 5 minutes.
    prefs.setEnabledKlineCycles({{15, U::minute, true}, {1, U::minute, true}});
    EXPECT_EQ(KLineMinuteTypeManager::nextEnabledCycle(prefs, KlineCycleModel{1, U::minute, true}),
              (KlineCycleModel{15, U::minute, true}));
}

}  // namespace
}  // namespace fc
