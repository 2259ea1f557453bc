// Where the titles of close trading lines go so that none covers another.

#include "charts/line_titles.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

TEST(LineTitlesTest, CloseLinesSetTheirTitlesSideBySide) {
    struct Case {
        const char* name;
        std::vector<LineTitle> titles;
        std::vector<double> offsets;
    };
    const Case cases[] = {
        {"alone", {{100, 50}}, {0}},
        {"a row apart", {{0, 50}, {20, 50}}, {0, 0}},
        {"far apart", {{0, 50}, {200, 80}}, {0, 0}},
        {"overlapping", {{0, 50}, {10, 40}}, {0, 54}},
        {"the same price", {{0, 50}, {0, 40}}, {0, 54}},
        {"three in a crowd", {{0, 50}, {5, 40}, {10, 30}}, {0, 54, 98}},
        // The third is a row below the first: it keeps the left end beside the second.
        {"a chain", {{0, 50}, {15, 50}, {30, 50}}, {0, 54, 0}},
        // The third fits nowhere left of the second, whose row it shares.
        {"a chain with a wide end", {{0, 50}, {15, 50}, {30, 60}}, {0, 54, 108}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lineTitleOffsets(c.titles, 20, 4), c.offsets) << c.name;
    }
}

}  // namespace
}  // namespace fc
