#include "ui/text_metrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "ui/font.h"

namespace ui {
namespace {

std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(TextMetricsTest, OneLineIsAWholeNumberOfPointsThatGrowsWithTheFont) {
    double small = textHeight(smallFont(), "行情 Quotes", 1000);
    double large = textHeight(largeFont(), "行情 Quotes", 1000);
    EXPECT_EQ(small, std::ceil(small));
    EXPECT_GE(small, 13.0);
    EXPECT_LT(small, 13.0 * 2);
    EXPECT_GT(large, small);
    EXPECT_EQ(textHeight(smallFont(), "", 100), 0.0);
    EXPECT_EQ(textHeight(smallFont(), "行情 Quotes", 1000),
              small);  // the cached layout forgets nothing
}

TEST(TextMetricsTest, WrapsToTheWidth) {
    const Font& font = largeFont();
    const double line = textHeight(font, "期货行情", 1000);
    // Chinese characters are one em wide and break anywhere: 12 of them in a line that holds
    // 4 need 3 lines.
    const double fourWide = 4 * font.size + 1;
    const double threeLines = textHeight(font, repeat("期货行情", 3), fourWide);
    EXPECT_NEAR(threeLines, 3 * line, 2.0);
    EXPECT_EQ(textHeight(font, repeat("期货行情", 3), 13 * font.size), line);

    // Latin words wrap between words, and a word wider than the line is broken.
    const double words = textHeight(font, repeat("market ", 10), 80);
    EXPECT_GT(words, 4 * line - 2.0);
    const double longWord = textHeight(font, std::string(60, 'W'), 80);
    EXPECT_GT(longWord, 4 * line - 2.0);
}

TEST(TextMetricsTest, ALineFeedStartsALineAsALabelShowsIt) {
    const Font& font = largeFont();
    const double line = textHeight(font, "期货行情", 1000);
    EXPECT_NEAR(textHeight(font, "1.期货\n2.行情\n3.交易\n4.账单", 1000), 4 * line, 2.0);
    EXPECT_NEAR(textHeight(font, "期货\r\n行情", 1000), 2 * line, 2.0);
    // An empty line between two takes a line of its own.
    EXPECT_NEAR(textHeight(font, "期货\n\n行情", 1000), 3 * line, 2.0);
}

TEST(TextMetricsTest, OddInputsStaySafe) {
    const Font& font = mediumFont();
    const double line = textHeight(font, "abc", 1000);
    for (double width : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), 1e300}) {
        EXPECT_EQ(textHeight(font, repeat("期货行情", 20), width), line) << width;  // one line
    }
    EXPECT_GT(textHeight(font, "bad \xff\xfe utf-8", 1000), 0.0);
    EXPECT_GT(textHeight(Font{"No Such Family", 15, Font::Weight::bold}, "期货", 1000), 0.0);
    EXPECT_GT(textHeight(Font::system(0), "期货", 1000), 0.0);

    double fromOtherThread = 0;
    std::thread([&] { fromOtherThread = textHeight(font, "abc", 1000); }).join();
    EXPECT_EQ(fromOtherThread, line);
}

}  // namespace
}  // namespace ui
