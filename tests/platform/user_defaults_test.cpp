#include "platform/user_defaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace platform {
namespace {

TEST(UserDefaultsTest, IntegerOfAStoredDoubleTruncatesOrGivesTheDefaultWhenOutOfRange) {
    struct Case {
        const char* stored;
        std::int64_t integer;
    } cases[] = {
        {"2.7", 2},
        {"-2.7", -2},
        {"9.2e18", 9200000000000000000},
        {"-9223372036854775808.0", INT64_MIN},
        {"9223372036854775808.0", 0},  // 2^63, one past the largest integer
        {"1e300", 0},
        {"-1e300", 0},
    };
    fc::testing::TempDir dir;
    for (const auto& c : cases) {
        const auto file = dir.path() / "defaults.json";
        std::ofstream(file) << R"({"k":)" << c.stored << "}";
        UserDefaults defaults(file);
        EXPECT_EQ(defaults.integer("k"), c.integer) << c.stored;
        EXPECT_EQ(defaults.boolean("k"), c.integer != 0) << c.stored;
    }
}

TEST(UserDefaultsTest, ValuesSurviveAReload) {
    fc::testing::TempDir dir;
    auto file = dir.path() / "prefs.json";
    {
        UserDefaults d(file);
        d.setString("Theme", "dark");
        d.setInteger("risk.remind.day", 3);
        d.setBool("flag", true);
        d.setData("line_settings", {0x7b, 0x00, 0xff, 0x7d});
        d.setString("gone", "x");
        d.remove("gone");
    }
    UserDefaults d(file);
    EXPECT_EQ(d.string("Theme"), "dark");
    EXPECT_EQ(d.integer("risk.remind.day"), 3);
    EXPECT_TRUE(d.boolean("flag"));
    EXPECT_EQ(d.data("line_settings"), (UserDefaults::Bytes{0x7b, 0x00, 0xff, 0x7d}));
    EXPECT_FALSE(d.contains("gone"));
    EXPECT_EQ(d.integer("missing"), 0);
    EXPECT_FALSE(d.string("risk.remind.day"));
}

TEST(UserDefaultsTest, UnreadableFileStartsEmpty) {
    fc::testing::TempDir dir;
    auto file = dir.path() / "prefs.json";
    { std::ofstream(file) << "{not json"; }
    UserDefaults d(file);
    EXPECT_FALSE(d.contains("Theme"));
    d.setString("Theme", "light");
    d.flush();
    EXPECT_EQ(UserDefaults(file).string("Theme"), "light");
}

TEST(UserDefaultsTest, ChangesReachTheFileByFlushAndWhenTheAppEnds) {
    fc::testing::TempDir dir;
    const auto file = dir.path() / "prefs.json";
    UserDefaults d(file);
    for (int i = 0; i <= 500; ++i) d.setInteger("count", i);  // written together
    d.setString("last", "x");
    d.flush();
    EXPECT_EQ(UserDefaults(file).integer("count"), 500);
    EXPECT_EQ(UserDefaults(file).string("last"), "x");

    // A change made just before the process exits is on disk afterwards.
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must see this test's folder
    const auto atExit = dir.path() / "exit.json";
    EXPECT_EXIT(
        {
            static UserDefaults defaults(atExit);
            defaults.setString("Theme", "dark");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(UserDefaults(atExit).string("Theme"), "dark");
}

}  // namespace
}  // namespace platform
