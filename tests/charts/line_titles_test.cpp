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

// An axis label of the chart stays where it is: a title in its row moves past it, and the titles
// crowding that title move past both.
TEST(LineTitlesTest, TitlesStandPastTheAxisLabelsOfTheirRow) {
    const std::vector<KeptBox> labels{{0, 100, 30, 14}, {300, 100, 40, 14}};
    struct Case {
        const char* name;
        std::vector<LineTitle> titles;
        std::vector<double> offsets;
    };
    const Case cases[] = {
        {"under the label", {{105, 50}}, {34}},
        {"over the label", {{90, 50}}, {34}},
        {"a row above", {{80, 50}}, {0}},
        {"just below", {{114, 50}}, {0}},
        {"a crowd", {{105, 50}, {100, 40}}, {34, 88}},
        // Too wide to end before the right label: past it.
        {"wide", {{105, 270}}, {344}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lineTitleOffsets(c.titles, 20, 4, labels), c.offsets) << c.name;
    }
}

}  // namespace
}  // namespace fc
