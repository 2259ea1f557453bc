#include "platform/user_defaults.h"

#include <gtest/gtest.h>

#include <fstream>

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

}  // namespace
}  // namespace platform
