/*
 * Pins the arithmetic of a decimal number that keeps up to 38 significant digits, mostly through
 * tables of input text and expected plain text. Values enter by parsing or from a double, pass
 * through rounding or an operator, and are compared in their written form, so a wrong digit, a
 * stray trailing zero or a negative zero shows up at once. NaN stands for results that cannot be
 * represented, and it carries on through later operations. The cases are independent and share no
 * state.
 */
#include "base/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fc {
namespace {

// A text that does not parse marks the test as failed but yields NaN, so the remaining rows of a
// table still run.
Decimal dec(std::string_view text) {
    auto d = Decimal::parse(text);
    EXPECT_TRUE(d) << text;
    return d.value_or(Decimal::nan());
}

TEST(DecimalTest, ParsesTheCLocaleGrammarAndWritesPlainText) {
    struct Case {
        const char* text;
        const char* plain;
    };
    // Equal values have one written form: signs of zero, leading zeros and trailing fraction zeros
    // vanish, and exponents are written out. In the 40-digit row the first 38 digits end in 78 and
    // the dropped 51 is more than half, so they become 79 followed by two zeros. In the row of
    // nines the carry runs through the whole number and adds a digit.
    for (auto [text, plain] : std::initializer_list<Case>{
             {"0", "0"},
             {"-0", "0"},
             {"+0.000", "0"},
             {"1.50", "1.5"},
             {"2.0", "2"},
             {"-2.35", "-2.35"},
             {"+7", "7"},
             {".5", "0.5"},
             {"5.", "5"},
             {"007.0100", "7.01"},
             {"1200", "1200"},
             {"1e3", "1000"},
             {"1E+3", "1000"},
             {"1e-07", "0.0000001"},
             {"12.5e-1", "1.25"},
             {"0.000123e5", "12.3"},
             {"99999999999999999999999999999999999999", "99999999999999999999999999999999999999"},
             // More than 38 significant digits: rounded half away from zero.
             {"1234567890123456789012345678901234567851",
              "1234567890123456789012345678901234567900"},
             {"0.123456789012345678901234567890123456785",
              "0.12345678901234567890123456789012345679"},
             {"999999999999999999999999999999999999995",
              "1000000000000000000000000000000000000000"},
             {"NaN", "NaN"},
         }) {
        auto d = Decimal::parse(text);
        ASSERT_TRUE(d) << text;
        EXPECT_EQ(d->toString(), plain) << text;
    }
}

TEST(DecimalTest, RefusesEverythingElse) {
    // The whole text has to match. Surrounding spaces, grouping marks and full-width digits are
    // refused, and NaN counts only in that exact spelling.
    for (const char* text :
         {"",    "+",     "-",    ".",   "e5",   ".e1", "1e",  "1e+", "1.2.3", " 1",   "1 ",
          "1,5", "1,000", "0x10", "inf", "-inf", "nan", "--1", "+-1", "12abc", "１２", "1_000"}) {
        EXPECT_FALSE(Decimal::parse(text)) << text;
    }
}

TEST(DecimalTest, FromDoubleGoesThroughTheShortestText) {
    struct Case {
        double value;
        const char* plain;
    };
    // The shortest text that reads back as the same double decides the digits, so 0.1 stays 0.1
    // instead of its long binary expansion, while the sum 0.1 + 0.2 keeps the error it already had
    // as a double.
    for (auto [value, plain] : std::initializer_list<Case>{
             {0.1, "0.1"},
             {2.345, "2.345"},
             {-2.345, "-2.345"},
             {0.0000001, "0.0000001"},
             {1e21, "1000000000000000000000"},
             {-0.0, "0"},
             {3456.0, "3456"},
             {0.1 + 0.2, "0.30000000000000004"},
         }) {
        EXPECT_EQ(Decimal::fromDouble(value).toString(), plain) << value;
    }
    EXPECT_TRUE(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()).isNaN());
    // Infinity has no decimal counterpart and turns into NaN.
    EXPECT_TRUE(Decimal::fromDouble(std::numeric_limits<double>::infinity()).isNaN());
}

TEST(DecimalTest, Rounds) {
    using enum RoundingMode;
    struct Case {
        const char* text;
        int scale;
        RoundingMode mode;
        const char* plain;
    };
    // The scale counts digits after the point, and a negative one rounds to the left of it. At
    // scale -2, 1250 lies halfway between 1200 and 1300: away from zero gives 1300, half even
    // gives 1200 because 12 is even. A scale beyond the value's own digits adds no zeros.
    for (auto [text, scale, mode, plain] : std::initializer_list<Case>{
             {"0.125", 2, halfAwayFromZero, "0.13"},
             {"2.345", 2, halfAwayFromZero, "2.35"},
             {"-2.345", 2, halfAwayFromZero, "-2.35"},
             {"2.344999", 2, halfAwayFromZero, "2.34"},
             {"0.125", 2, halfEven, "0.12"},
             {"0.135", 2, halfEven, "0.14"},
             {"0.1250001", 2, halfEven, "0.13"},
             {"-2.5", 0, halfEven, "-2"},
             {"2.349", 2, towardZero, "2.34"},
             {"-2.349", 2, towardZero, "-2.34"},
             {"9.995", 2, halfAwayFromZero, "10"},
             {"-0.004", 2, halfAwayFromZero, "0"},  // no negative zero
             {"1.5", 5, halfAwayFromZero, "1.5"},
             {"1250", -2, halfAwayFromZero, "1300"},
             {"1250", -2, halfEven, "1200"},
             {"0.5", 0, halfAwayFromZero, "1"},
             {"123456789012345678901234567890.12345678", 3, halfAwayFromZero,
              "123456789012345678901234567890.123"},
             {"0.00000000000000000000000000000000000000005", 2, halfAwayFromZero, "0"},
             {"5", -100, halfAwayFromZero, "0"},
             {"NaN", 2, halfAwayFromZero, "NaN"},
         }) {
        EXPECT_EQ(dec(text).rounded(scale, mode).toString(), plain) << text << " at " << scale;
    }
    // Extreme scales must not overflow when combined with the exponent: the largest leaves the
    // value alone, the smallest rounds everything away.
    EXPECT_EQ(dec("1.5").rounded(std::numeric_limits<int>::max()).toString(), "1.5");
    EXPECT_EQ(dec("1.5").rounded(std::numeric_limits<int>::min()).toString(), "0");
}

TEST(DecimalTest, AddsSubtractsAndMultipliesExactly) {
    struct Case {
        const char* a;
        char op;
        const char* b;
        const char* result;
    };
    // Since 1e37 already fills 38 digits, adding 0.5 is an exact tie and goes up to a final 1.
    // Subtracting 0.4 leaves 37 nines and a 6, which still fits, but subtracting 0.04 would need
    // 39 digits and rounds back to 1e37.
    for (auto [a, op, b, result] : std::initializer_list<Case>{
             {"0.1", '+', "0.2", "0.3"},
             {"1.25", '-', "3", "-1.75"},
             {"-1.25", '+', "1.25", "0"},
             {"1e20", '+', "1e-10", "100000000000000000000.0000000001"},
             {"0.07", '*', "100", "7"},
             {"-1.5", '*', "-2", "3"},
             {"-1.5", '*', "0", "0"},
             // 38 digits plus a far smaller operand: rounded to 38 digits.
             {"99999999999999999999999999999999999999", '+', "1",
              "100000000000000000000000000000000000000"},
             {"1e37", '+', "0.5", "10000000000000000000000000000000000001"},
             {"1e37", '+', "1.5", "10000000000000000000000000000000000002"},
             {"1e37", '-', "0.4", "9999999999999999999999999999999999999.6"},
             {"1e37", '-', "0.04", "10000000000000000000000000000000000000"},
             {"1e37", '-', "1e-100", "10000000000000000000000000000000000000"},
             {"12345678901234567890", '*', "12345678901234567890",
              "152415787532388367501905199875019052100"},
             {"NaN", '+', "1", "NaN"},
             {"1", '*', "NaN", "NaN"},
         }) {
        Decimal x = dec(a), y = dec(b);
        Decimal r = op == '+' ? x + y : op == '-' ? x - y : x * y;
        EXPECT_EQ(r.toString(), result) << a << ' ' << op << ' ' << b;
    }
}

TEST(DecimalTest, ComparesByValueWithNaNUnordered) {
    EXPECT_EQ(dec("1.50"), dec("1.5"));
    EXPECT_EQ(dec("0"), dec("-0.000"));
    EXPECT_LT(dec("-2"), dec("-1.5"));
    EXPECT_LT(dec("-0.001"), dec("0"));
    EXPECT_LT(dec("0.999"), dec("1"));
    EXPECT_GT(dec("1e3"), dec("999.99"));
    // These two are neighbouring integers, so a comparison by way of double would find them equal.
    EXPECT_LT(dec("99999999999999999999999999999999999999"), dec("1e38"));
    EXPECT_NE(Decimal::nan(), Decimal::nan());
    EXPECT_EQ(Decimal::nan() <=> dec("1"), std::partial_ordering::unordered);
}

TEST(DecimalTest, ConvertsToTheNearestDouble) {
    EXPECT_EQ(dec("0.1").toDouble(), 0.1);
    EXPECT_EQ(dec("-2.345").toDouble(), -2.345);
    EXPECT_EQ(dec("12345678901234567890123456789012345678e90").toDouble(), 1.2345678901234568e127);
    EXPECT_EQ(dec("1e-128").toDouble(), 1e-128);
    EXPECT_TRUE(std::isnan(Decimal::nan().toDouble()));
}

// Exponents above 127 are absorbed by a longer coefficient: 1e160 fits as a 34-digit coefficient,
// while 1e166 would need 40 digits and becomes NaN. At the small end the finest step is 1e-128, so
// 4e-129 rounds to zero and 5e-129, exactly half a step, rounds up to it.
TEST(DecimalTest, KeepsToItsExponentRange) {
    EXPECT_EQ(dec("1e127").toString(), "1" + std::string(127, '0'));
    EXPECT_EQ(dec("1e160").toString(), "1" + std::string(160, '0'));  // coefficient takes the rest
    EXPECT_TRUE(dec("1e166").isNaN());                                // overflow
    EXPECT_TRUE(dec("1e999999999999").isNaN());
    EXPECT_EQ(dec("1e-128").toString(), "0." + std::string(127, '0') + "1");
    EXPECT_EQ(dec("4e-129").toString(), "0");  // underflow
    EXPECT_EQ(dec("5e-129").toString(), "0." + std::string(127, '0') + "1");
    // A zero coefficient stays zero whatever its exponent, so it must not be taken for an
    // overflow.
    EXPECT_TRUE(dec("0e999999999").isZero());
    // The longest texts fit in kMaxTextLength.
    std::string longest = "-" + std::string(38, '9') + "e127";
    // One sign, 38 nines and 127 zeros make 166 characters, one fewer than the constant.
    EXPECT_EQ(dec(longest).toString().size(), Decimal::kMaxTextLength - 1);
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

TEST(DecimalDivision, QuotientsRoundToThirtyEightDigits) {
    struct Case {
        const char* a;
        const char* b;
        const char* expected;
    };
    // Leading zeros do not count towards the 38 digits: 32 / 3 has two digits before the point and
    // 36 after, whereas -1 / 3 has all 38 after it.
    const Case cases[] = {
        {"32", "3", "10.666666666666666666666666666666666667"},
        {"3506", "1", "3506"},
        {"10", "4", "2.5"},
        {"-1", "3", "-0.33333333333333333333333333333333333333"},
        {"1", "-8", "-0.125"},
        {"0", "7", "0"},
        {"0.0035", "3500", "0.000001"},
        {"99999999999999999999999999999999999999", "0.3",
         "333333333333333333333333333333333333330"},
    };
    for (const auto& c : cases) {
        auto q = *Decimal::parse(c.a) / *Decimal::parse(c.b);
        EXPECT_EQ(q.toString(), c.expected) << c.a << " / " << c.b;
    }
    // Neither quotient throws; NaN reports the failure.
    EXPECT_TRUE((Decimal::fromInt(1) / Decimal()).isNaN());
    EXPECT_TRUE((Decimal::nan() / Decimal::fromInt(2)).isNaN());
}

}  // namespace
}  // namespace fc
