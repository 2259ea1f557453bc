/*
 * Pins the helpers that work on UTF-8 text: taking the first character, pinyin and its initials,
 * trimming, regex search and the check for well-formed bytes. They are tested as independent
 * calls, with Regex as the one type that holds state, a pattern that can be copied and matched
 * repeatedly. Bad input gives a plain result instead of an exception: an empty text has no first
 * character, an invalid pattern matches nothing, and a broken byte sequence is left in place by
 * trimming.
 */
#include "intl/text.h"

#include <gtest/gtest.h>

#include <thread>

namespace fc {
namespace {

// A character here is a grapheme cluster, which may span several code points: the family is three
// emoji held together by two zero-width joiners, and cutting after the first code point would
// leave a single person. "\r\n" also counts as one.
TEST(TextTest, FirstCharacterIsTheFirstGrapheme) {
    struct Case {
        const char* text;
        const char* first;
    };
    for (auto [text, first] : std::initializer_list<Case>{
             {"期货通", "期"},
             {"abc", "a"},
             {"e\u0301te", "e\u0301"},                           // e + combining acute accent
             {"\U0001F1E8\U0001F1F3!", "\U0001F1E8\U0001F1F3"},  // flag: two regional indicators
             {"\U0001F468\u200D\U0001F469\u200D\U0001F467 family",
              "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
             {"\r\nx", "\r\n"},
             {"𠀀z", "𠀀"},  // outside the BMP
         }) {
        EXPECT_EQ(firstCharacter(text), first) << text;
    }
    EXPECT_EQ(firstCharacter(""), std::nullopt);
}

// The initials are the upper-cased first letters of the parts between spaces. A run of Latin
// letters stays one part, so "中国ABC" becomes "zhong guo ABC" and gives ZGA, not ZGABC.
TEST(TextTest, PinyinWithoutDiacritics) {
    struct Case {
        const char* text;
        const char* pinyin;
        const char* initials;
    };
    for (auto [text, pinyin, initials] : std::initializer_list<Case>{
             {"期货通", "qi huo tong", "QHT"},
             {"长江证券", "zhang jiang zheng quan", "ZJZQ"},
             {"中国ABC", "zhong guo ABC", "ZGA"},
             {"绿", "lu", "L"},
             {"Hello World", "Hello World", "HW"},
             {"hello  world", "hello  world", "HW"},  // empty parts are skipped
             {"", "", ""},
         }) {
        EXPECT_EQ(toPinyin(text), pinyin) << text;
        EXPECT_EQ(pinyinInitials(text), initials) << text;
    }
}

TEST(TextTest, PinyinFromSeveralThreads) {
    std::vector<std::thread> threads;
    std::vector<std::string> results(4);
    // Each thread writes only its own element, and results has its full size before the first
    // thread starts, so no lock is needed. The strings may be read only after the joins below.
    for (std::size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&results, i] {
            results[i] = pinyinInitials("上海期货交易所") + *firstCharacter("期");
        });
    }
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(r, "SHQHJYS期");
}

// The sets differ on line breaks: whiteSpace removes them and blanks keeps them, though both take
// tabs and the ideographic space U+3000. Spaces inside the text stay. The two ends are handled
// separately, so the \xff case still loses its final space.
TEST(TextTest, TrimmingTakesOnlyItsSetOffTheEnds) {
    struct Case {
        std::string_view text;
        TrimSet set;
        std::string_view expected;
    };
    const Case cases[] = {
        {" \t用户 名\r\n", TrimSet::whiteSpace, "用户 名"},
        {"\u3000\u00a0甲\u3000", TrimSet::whiteSpace, "甲"},
        {"\u3000\t甲 \u3000", TrimSet::blanks, "甲"},
        {"\n甲\n", TrimSet::blanks, "\n甲\n"},
        {"   ", TrimSet::whiteSpace, ""},
        {"", TrimSet::blanks, ""},
        {"\xff 甲 ", TrimSet::whiteSpace, "\xff 甲"},  // a broken sequence stops the trimming
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmed(c.text, c.set), c.expected) << c.text;
    }
}

TEST(TextTest, MatchesRegexFindsAnywhere) {
    // Three lookaheads demand a lower-case letter, a capital and a digit in any order; the rest
    // allows only letters and digits, eight or more. "Abcdef1" has all three kinds but only seven
    // characters.
    const char* password = "^(?=.*[a-z])(?=.*[A-Z])(?=.*\\d)[a-zA-Z\\d]{8,}$";
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    };
    for (auto [text, pattern, matches] : std::initializer_list<Case>{
             {"Abcdefg1", password, true},
             {"Abcdef1", password, false},    // too short
             {"abcdefg1", password, false},   // no capital
             {"Abcdefg!1", password, false},  // not a letter or digit
             {"Abcdefg\u0661", password,
              true},                     // \d is any Unicode decimal digit (ARABIC-INDIC ONE)
             {"xx123yy", "\\d+", true},  // not anchored
             {"xx123yy", "^\\d+$", false},
             {"期货通", "货", true},
             {"ABC", "abc", false},  // no options: case matters
             {"", "^$", true},
             {"abc", "(", false},  // invalid pattern
             {"abc", "[a-", false},
         }) {
        EXPECT_EQ(matchesRegex(text, pattern), matches) << text << " ~ " << pattern;
    }
}

TEST(TextTest, RegexCompilesOnceAndIsShared) {
    Regex digits("\\d{3}");
    EXPECT_TRUE(digits.isValid());
    Regex copy = digits;
    EXPECT_TRUE(copy.matches("a123"));
    EXPECT_FALSE(copy.matches("a12"));
    EXPECT_EQ(copy.pattern(), "\\d{3}");
    // An invalid pattern still constructs an object, so isValid is how to tell it from a valid
    // pattern that finds nothing.
    EXPECT_FALSE(Regex("(").isValid());
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

// The refused cases would decode to something if only the bit layout were checked: C0 AF yields 2F
// in two bytes where one is enough, ED A0 80 yields U+D800, and F4 90 80 80 yields U+110000, one
// past the last code point.
TEST(Utf8Test, AcceptsWellFormedTextOnly) {
    struct Case {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"ag2412 白银", true},
        {"\xF0\x9F\x98\x80", true},   // U+1F600
        {"\xC0\xAF", false},          // overlong "/"
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xE6\x9C", false},          // cut short
        {"\x80", false},              // a lone continuation byte
    };
    for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
}

}  // namespace
}  // namespace fc
