/*
 * Pins how numbers are written as text and read back by the zh_CN rules, and which way ties round
 * on the way. formatNumber takes ties to even, while roundDecimalString and Decimal's rounded take
 * them away from zero, so prices are rounded first and formatted after. The readers differ in how
 * they report a text that is no number: makeDecimalNumber gives NaN, doubleFromText gives 0 and
 * parseLocalizedDecimal gives an empty optional.
 */
#include "intl/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fc {
namespace {

// Zeros are added only up to minDigits, so 0.5 with 0 to 2 digits stays "0.5", while 2.0 with
// exactly 2 becomes "2.00". Ties go to the even neighbour: 2.5 gives 2, but 3.5 gives 4.
TEST(NumberTextTest, FormatNumberRoundsHalfToEvenWithoutGrouping) {
    struct Case {
        double value;
        std::int64_t minDigits, maxDigits;
        const char* text;
    };
    for (auto [value, minDigits, maxDigits, text] : std::initializer_list<Case>{
             {2.5, 0, 0, "2"},
             {3.5, 0, 0, "4"},
             {1234567.891, 2, 2, "1234567.89"},
             {0.5, 0, 2, "0.5"},  // one integer digit at least
             {0.125, 2, 2, "0.12"},
             {2.0, 2, 2, "2.00"},
             {-3456.2, 1, 1, "-3456.2"},
             {1.0 / 3.0, 0, 4, "0.3333"},
             {0.1, 0, 20, "0.1"},
             {-0.001, 2, 2, "-0.00"},  // ICU keeps the sign of a negative that rounds to zero
             // Counts are clamped to [0, 15]; a maximum below the minimum is raised to it.
             {2.5, -3, -1, "2"},
             {1.5, 3, 1, "1.500"},
             {0.1, 1000, 1000, "0.100000000000000"},
             {1.25, std::numeric_limits<std::int64_t>::min(), 1, "1.2"},
         }) {
        EXPECT_EQ(formatNumber(value, minDigits, maxDigits), text)
            << value << " " << minDigits << "-" << maxDigits;
    }
    EXPECT_EQ(formatNumber(std::nan(""), 2, 2), "NaN");
}

// The 22 digits of 12345678901234567890.12 are more than a double can hold, so they come out
// unchanged only if the decimal is not turned into a double on the way.
TEST(NumberTextTest, FormatNumberWritesADecimalExactly) {
    struct Case {
        const char* decimal;
        std::int64_t digits;
        const char* text;
    };
    for (auto [decimal, digits, text] : std::initializer_list<Case>{
             {"2.35", 2, "2.35"},
             {"1.5", 3, "1.500"},
             {"0", 2, "0.00"},
             {"-0.14", 2, "-0.14"},
             {"12345678901234567890.12", 2, "12345678901234567890.12"},
             {"0.125", 2, "0.12"},  // surplus digits: half to even, as for doubles
         }) {
        EXPECT_EQ(formatNumber(makeDecimalNumber(decimal), digits, digits), text) << decimal;
    }
    // The price path: plain rounding first, then exactly py digits.
    EXPECT_EQ(formatNumber(Decimal::fromDouble(2.345).rounded(2), 2, 2), "2.35");
    // Rounding as a Decimal first leaves a zero without a sign, whereas the double -0.001
    // formatted directly gives "-0.00".
    EXPECT_EQ(formatNumber(Decimal::fromDouble(-0.004).rounded(2), 2, 2), "0.00");
}

// The scale is a maximum and not a fixed count: trailing zeros are dropped, so "1.50" at scale 2
// gives "1.5". A scale of -2 is clamped to 0 and does not round to hundreds: 1250.5 gives 1251,
// not 1300.
TEST(NumberTextTest, RoundDecimalStringRoundsHalfAwayFromZero) {
    struct Case {
        std::int64_t scale;
        const char* text;
        const char* rounded;
    };
    for (auto [scale, text, rounded] : std::initializer_list<Case>{
             {2, "0.125", "0.13"},
             {2, "2.345", "2.35"},
             {2, "-2.345", "-2.35"},
             {2, "1.50", "1.5"},
             {1, "2.0", "2"},
             {0, "2.5", "3"},
             {2, "1,234.567", "1234.57"},  // zh_CN grouping
             {2, "abc", "NaN"},
             {2, "", "NaN"},
             // The server's py is unbounded: clamped to [0, 15].
             {-2, "1250.5", "1251"},
             {40000, "0.12345678901234567", "0.123456789012346"},
             {std::numeric_limits<std::int64_t>::max(), "1.5", "1.5"},
             {std::numeric_limits<std::int64_t>::min(), "1.5", "2"},
         }) {
        EXPECT_EQ(roundDecimalString(scale, text), rounded) << text << " at " << scale;
    }
}

TEST(NumberTextTest, ReadsNumbersByTheZhCNRules) {
    EXPECT_EQ(makeDecimalNumber("3456.20").toString(), "3456.2");
    EXPECT_EQ(makeDecimalNumber("１２.５").toString(), "12.5");
    EXPECT_TRUE(makeDecimalNumber("12abc").isNaN());

    struct Case {
        const char* text;
        double value;
    };
    // A result of 0 is ambiguous: "abc", a trailing space, an infinity and the overflowing 1e999
    // give the same 0 as a real zero would. Code that must tell them apart needs a reader that
    // reports failure.
    for (auto [text, value] : std::initializer_list<Case>{
             {"1.5", 1.5},
             {"-2.35", -2.35},
             {"+7", 7.0},
             {".5", 0.5},
             {"1e3", 1000.0},
             {"1e300", 1e300},
             {"1,234.5", 1234.5},
             {"１２.５", 12.5},
             {"0.1", 0.1},
             {"abc", 0.0},
             {"", 0.0},
             {"1.5 ", 0.0},
             {"NaN", 0.0},
             {"inf", 0.0},
             {"∞", 0.0},
             {"1e999", 0.0},
         }) {
        EXPECT_EQ(doubleFromText(text), value) << text;
    }
}

// The number must use up the whole text: "12abc" is refused rather than read as 12, and so is a
// space at either end. Commas pass where they group thousands, as in "1,234.5", but not in
// "1,2,3".
TEST(NumberTextTest, ParsesZhCNTextsAsIcuDoesButOnlyWhole) {
    struct Case {
        const char* text;
        const char* plain;  // nullptr: not a number
    };
    for (auto [text, plain] : std::initializer_list<Case>{
             {"1.5", "1.5"},
             {"+5", "5"},
             {"1,234.5", "1234.5"},
             {"１２.５", "12.5"},
             {"\u22125", "-5"},  // MINUS SIGN
             {"12abc", nullptr},
             {"1.5 ", nullptr},
             {" 1.5", nullptr},
             {"abc", nullptr},
             {"1,2,3", nullptr},
             {"∞", nullptr},
             {"", nullptr},
         }) {
        auto d = parseLocalizedDecimal(text);
        if (plain) {
            ASSERT_TRUE(d) << text;
            EXPECT_EQ(d->toString(), plain) << text;
        } else {
            // The streamed message is evaluated only when the check fails, that is when d holds a
            // value, so an empty optional is not dereferenced here.
            EXPECT_FALSE(d) << text << " gave " << d->toString();
        }
    }
}

}  // namespace
}  // namespace fc
