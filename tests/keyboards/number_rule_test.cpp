// What each kind of number field takes from a key, free of widgets: one table of the field's
// kind, its text and selection, the key, and whether the key is taken, passed over or refused.

#include "keyboards/number_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace fc {
namespace {

TEST(NumberRuleTest, EachKindTakesOnlyWhatATraderMeans) {
    const NumberRule lots = NumberRule::lots("请输入手数");
    // The top of the range sets how many digits fit: 1440 has four, so a fifth is refused.
    const NumberRule cycle = NumberRule::whole(NumberRule::digitsOf(1440), "取值范围: 1-1440");
    const NumberRule tenths = NumberRule::price(1, "价格无效");
    const NumberRule wholePrice = NumberRule::price(0, "价格无效");
    const NumberRule percent = NumberRule::signedPercentage("涨幅上限(%)");
    const NumberRule ratio = NumberRule::ratio(3, "取值范围: 大于0且小于1");
    using V = NumberKeyVerdict;
    // An edit is the text, the caret or selection start, and the selected length: {"5", 0, 1} has
    // its one digit selected, and the key would replace it. The rule is held by reference, so the
    // rules above must outlive the table.
    struct Case {
        const char* what;
        const NumberRule& rule;
        NumberEdit edit;
        const char* key;
        V verdict;
    };
    // The verdict depends on the text the key would leave, not on the key alone. A 9 after "9999"
    // makes five digits and is refused, while a 1 over its selected first digit leaves "1999" and
    // is taken. A point in the middle of "1234" would leave "12.34", two decimals where tenths
    // allow one. A second point after "5800.5" is passed over, not refused.
    const Case cases[] = {
        {"a digit of lots", lots, {"2", 1, 0}, "3", V::take},
        {"a point in lots", lots, {"2", 1, 0}, ".", V::refuse},
        {"a comma in lots", lots, {"1", 1, 0}, ",", V::refuse},
        {"a minus over the lots", lots, {"5", 0, 1}, "-", V::refuse},
        {"a letter, the e of an exponent", lots, {"1", 1, 0}, "e", V::refuse},
        {"a fifth digit", lots, {"9999", 4, 0}, "9", V::refuse},
        {"a digit over a selected digit of full lots", lots, {"9999", 0, 1}, "1", V::take},
        {"leading zeros count for nothing", lots, {"0009", 4, 0}, "9", V::take},
        {"a digit over a term word", lots, {"对手价", 0, 0}, "7", V::take},
        {"a step or delete key", lots, {"2", 1, 0}, "⌫", V::take},
        {"the cycle's fifth digit", cycle, {"1440", 4, 0}, "0", V::refuse},
        {"a point in a cycle", cycle, {"7", 1, 0}, ".", V::refuse},
        {"a point in a price of tenths", tenths, {"5800", 4, 0}, ".", V::take},
        {"a second point", tenths, {"5800.5", 6, 0}, ".", V::pass},
        {"the tenth", tenths, {"5800.", 5, 0}, "5", V::take},
        {"a hundredth in a price of tenths", tenths, {"5800.5", 6, 0}, "5", V::refuse},
        {"a point in a price of whole ticks", wholePrice, {"5800", 4, 0}, ".", V::refuse},
        {"an eighth whole digit", wholePrice, {"5800000", 7, 0}, "1", V::refuse},
        {"a digit before the point of a full fraction", tenths, {"580.5", 0, 0}, "1", V::take},
        {"a point inside a price of tenths", tenths, {"1234", 2, 0}, ".", V::refuse},
        {"a minus typed first in a signed field", percent, {"15", 0, 2}, "-", V::take},
        {"a minus inside a signed number", percent, {"15", 2, 0}, "-", V::refuse},
        {"a second minus", percent, {"-15", 0, 0}, "-", V::refuse},
        {"hundredths of a percentage", percent, {"-1.5", 4, 0}, "5", V::take},
        {"a fourth whole digit of a percentage", percent, {"-999", 4, 0}, "9", V::refuse},
        {"a ratio's thousandths", ratio, {"0.61", 4, 0}, "8", V::take},
        {"a ratio's point after its zero", ratio, {"0", 1, 0}, ".", V::take},
        {"a ratio of 1 or more", ratio, {"0.618", 0, 5}, "2", V::refuse},
    };
    for (const Case& c : cases) {
        // EXPECT lets the later rows run after a mismatch, and the row's own words name the one
        // that failed.
        EXPECT_EQ(judgeNumberKey(c.rule, c.edit, c.key), c.verdict) << c.what;
    }
    // Zero still needs one digit, and an exact power of ten is the edge for a count by logarithm:
    // log10 of 10000000 is 7, yet it has 8 digits.
    EXPECT_EQ(NumberRule::digitsOf(0), 1);
    EXPECT_EQ(NumberRule::digitsOf(10000000), 8);
}

}  // namespace
}  // namespace fc
