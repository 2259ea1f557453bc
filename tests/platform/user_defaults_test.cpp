/*
 * Checks how UserDefaults converts stored numbers, where it keeps large data, and when changes
 * reach the disk. Small values share one JSON settings file, while large byte data gets a file of
 * its own in the data folder. Most checks open a second UserDefaults on the same path, which sees
 * only what has been written; while the first object is still alive, that takes a flush()
 * beforehand.
 */
#include "platform/user_defaults.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace platform {
namespace {

TEST(UserDefaultsTest, IntegerOfAStoredDoubleTruncatesOrGivesTheDefaultWhenOutOfRange) {
    struct Case {
        // JSON number text, put into the file without quotes so that it is parsed as a number.
        const char* stored;
        // The fraction is cut toward zero, and a value that does not fit in 64 bits gives the
        // default 0 instead of being clamped. -2^63 still fits; 2^63 does not.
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
        // The boolean follows the converted integer: 2.7 reads as 2 and is true, while 1e300 reads
        // as 0 and is false.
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
    // Opened after the first object is gone, so the values come from the file. The scope above
    // ends without a flush().
    UserDefaults d(file);
    EXPECT_EQ(d.string("Theme"), "dark");
    EXPECT_EQ(d.integer("risk.remind.day"), 3);
    EXPECT_TRUE(d.boolean("flag"));
    EXPECT_EQ(d.data("line_settings"), (UserDefaults::Bytes{0x7b, 0x00, 0xff, 0x7d}));
    EXPECT_FALSE(d.contains("gone"));
    EXPECT_EQ(d.integer("missing"), 0);
    // Values keep their type: the integer 3 is not offered as a string.
    EXPECT_FALSE(d.string("risk.remind.day"));
}

TEST(UserDefaultsTest, LargeDataKeepsAFileOfItsOwnThatSmallChangesLeaveAlone) {
    fc::testing::TempDir dir;
    const auto file = dir.path() / "prefs.json";
    UserDefaults::Bytes cache(UserDefaults::kOwnFileBytes * 64);  // a chart cache of 1 MB
    // The cast keeps the low eight bits, so index 37 gives 259 - 256 = 3. As 7 is odd, every byte
    // value occurs, zero included.
    for (std::size_t i = 0; i < cache.size(); ++i) cache[i] = static_cast<std::uint8_t>(i * 7);
    UserDefaults d(file);
    d.setData("line_settings", cache);
    d.setString("Theme", "dark");
    d.flush();
    // The settings file stays small; the cache is in its own file, as it stands.
    EXPECT_LT(std::filesystem::file_size(file), 1024u);
    const auto own = d.dataFile("line_settings");
    ASSERT_TRUE(std::filesystem::exists(own));
    // Equal sizes mean the bytes are stored raw, without an encoding that would make them longer.
    EXPECT_EQ(std::filesystem::file_size(own), cache.size());
    EXPECT_EQ(own.parent_path(), d.dataFolder());

    // Settings change many times: the cache's file is not written again.
    const auto written = std::filesystem::last_write_time(own);
    // Set back by an hour, so that a rewrite shows clearly even where file times are coarse.
    std::filesystem::last_write_time(own, written - std::chrono::hours(1));
    for (int i = 0; i < 20; ++i) d.setInteger("count", i);
    d.flush();
    EXPECT_EQ(std::filesystem::last_write_time(own), written - std::chrono::hours(1));
    EXPECT_EQ(UserDefaults(file).data("line_settings"), cache);
    EXPECT_EQ(UserDefaults(file).integer("count"), 19);

    // A small value under the key, or none, drops the file.
    d.setData("line_settings", {1, 2, 3});
    // Three bytes fit in the settings file again, so the flush moves the value there and deletes
    // the separate file.
    d.flush();
    EXPECT_FALSE(std::filesystem::exists(own));
    EXPECT_EQ(UserDefaults(file).data("line_settings"), (UserDefaults::Bytes{1, 2, 3}));
    d.setData("line_settings", cache);
    // Set and removed before any flush: neither the file nor the key may be left behind.
    d.remove("line_settings");
    d.flush();
    EXPECT_FALSE(std::filesystem::exists(own));
    EXPECT_FALSE(UserDefaults(file).contains("line_settings"));

    // A key whose own file went missing reads as absent.
    d.setData("big", cache);
    d.flush();
    // The settings file still dates from when the value existed, so a fresh reader has to notice
    // that the data file is gone.
    std::filesystem::remove(d.dataFile("big"));
    EXPECT_FALSE(UserDefaults(file).contains("big"));
    EXPECT_FALSE(UserDefaults(file).data("big"));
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
    // The last of the 501 writes wins, so 500 is expected after the flush.
    for (int i = 0; i <= 500; ++i) d.setInteger("count", i);  // written together
    d.setString("last", "x");
    d.flush();
    EXPECT_EQ(UserDefaults(file).integer("count"), 500);
    EXPECT_EQ(UserDefaults(file).string("last"), "x");

    // A change made just before the process exits is on disk afterwards.
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must see this test's folder
    // A path separate from prefs.json, written by the child process alone and read by the parent
    // afterwards.
    const auto atExit = dir.path() / "exit.json";
    // The static object is created only in the child. std::exit runs its destructor, whereas an
    // automatic object would be skipped and its change not saved that way.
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
