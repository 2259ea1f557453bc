/*
 * Checks how market quotes are decoded, either from a parsed JSON value or straight from the frame
 * text, and how deal kinds and times are shown. Required keys are strict and drop the whole quote
 * when wrong, while the other fields convert what they can and otherwise fall back. The direct
 * reader has to agree with parse-then-decode on values and errors alike, even though its reader
 * and message objects are reused from frame to frame.
 */
#include "model/quote.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/json_reader.h"

namespace fc {
namespace {

constexpr const char* kRequired[] = {"cd",  "pd",   "pn",   "ed",  "lp",  "ls", "op",  "clp",
                                     "slp", "pclp", "pslp", "ts",  "tct", "tr", "ptr", "avp",
                                     "sw",  "crt",  "cvl",  "lup", "ldp", "hp", "lop", "py"};

// A quote with every required key, the texts as texts and the numbers as small integers.
json::Object minimalQuote() {
    // The number 2 suits both the integer and the floating-point fields, so one value serves all
    // the numeric keys, and a test can then spoil a single key.
    json::Object q;
    for (const char* key : kRequired) {
        std::string_view k = key;
        if (k == "cd" || k == "pd" || k == "pn" || k == "ed") {
            q[k] = "ag2412";
        } else {
            q[k] = 2;
        }
    }
    return q;
}

Result<RspMessage> decodeMessage(const json::Object& quote) {
    json::Object message{{"data", quote}, {"dataType", "quote"}, {"type", "push"}};
    return json::decode<RspMessage>(message);
}

// Missing lenient fields don't all end up alike: numbers become 0 and the time an empty text,
// while ft and mk stay unset.
TEST(QuoteTest, RequiredKeysAloneDecodeWithEmptyLenientFields) {
    auto m = decodeMessage(minimalQuote());
    ASSERT_TRUE(m) << m.error().message;
    const RspQuote& q = m->data;
    EXPECT_EQ(q.cd, "ag2412");
    EXPECT_EQ(q.lp, 2.0);
    EXPECT_EQ(q.py, 2);
    EXPECT_EQ(q.time, "");
    EXPECT_FALSE(q.ft);
    EXPECT_FALSE(q.mk);
    EXPECT_EQ(q.bp1, 0.0);
    EXPECT_EQ(q.as10, 0);
}

TEST(QuoteTest, EachRequiredKeyMissingOrMistypedDropsTheQuote) {
    for (const char* key : kRequired) {
        auto missing = minimalQuote();
        missing.erase(key);
        EXPECT_FALSE(decodeMessage(missing)) << key;
        // Null is tested apart from absence, since a decoder could treat the two differently; for
        // a required key both drop the quote.
        auto nulled = minimalQuote();
        nulled[key] = nullptr;
        EXPECT_FALSE(decodeMessage(nulled)) << key;
    }
    // A text is refused for the required lp, although the lenient bp1 converts the very same text
    // in the next test.
    auto textPrice = minimalQuote();
    textPrice["lp"] = "3500";
    EXPECT_FALSE(decodeMessage(textPrice));
    // A fraction is refused rather than cut to 1.
    auto fractionalVolume = minimalQuote();
    fractionalVolume["ts"] = 1.5;
    EXPECT_FALSE(decodeMessage(fractionalVolume));
    auto numericCode = minimalQuote();
    numericCode["cd"] = 5;
    EXPECT_FALSE(decodeMessage(numericCode));
    // The envelope is strict too: the quote is complete here, but dataType is missing.
    EXPECT_FALSE(json::decode<RspMessage>(json::Object{{"data", minimalQuote()}, {"type", "x"}}));
}

TEST(QuoteTest, LenientFieldsConvertOrFallBack) {
    auto raw = minimalQuote();
    raw["bp1"] = "3500";
    // Unreadable text gives 0 for a price but leaves ft unset, and an unknown key is ignored.
    raw["ap1"] = "abc";
    raw["bs1"] = "12";
    raw["ft"] = "x";
    raw["unknown"] = 1;
    raw["mk"] = json::Object{{"rf", 2}, {"rt", 3}};
    auto q = decodeMessage(raw).value().data;
    EXPECT_EQ(q.bp1, 3500.0);
    EXPECT_EQ(q.ap1, 0.0);
    EXPECT_EQ(q.bs1, 12);
    EXPECT_FALSE(q.ft);
    ASSERT_TRUE(q.mk);
    EXPECT_EQ(q.mk->rf, 2);
    // Inside mk a missing member gives 0, and the rest of the object is kept.
    EXPECT_EQ(q.mk->rp, 0);
    EXPECT_EQ(dealKindText(q.mk), "空开");

    // Anything but an object leaves mk unset without losing the quote around it.
    for (json::Value notAnObject : {json::Value(5), json::Value(nullptr), json::Value("x")}) {
        raw["mk"] = notAnObject;
        EXPECT_FALSE(decodeMessage(raw).value().data.mk);
    }
}

// The market stream reads frames with a reused reader into a reused message; each frame gives
// what decoding its parsed text gives, whatever came before it.
TEST(QuoteTest, FramesReadStraightIntoTheMessageAsTheyDecode) {
    auto frame = [](const json::Object& quote) {
        json::Object message{{"data", quote}, {"dataType", "quote"}, {"type", "push"}};
        return json::serialize(message).value();
    };
    auto full = minimalQuote();
    full["time"] = "2024-05-06 09:30:01.500";
    // The array under an unknown key makes the reader skip a nested value inside mk and still find
    // its place afterwards.
    full["mk"] = json::Object{{"rf", 2}, {"rt", 3}, {"x", json::Array{1, 2}}};
    full["ft"] = 1;
    full["bp1"] = 3500.5;
    full["as10"] = "7";
    auto textPrice = minimalQuote();
    textPrice["lp"] = "3500";
    auto hugeVolume = minimalQuote();
    // Far beyond any 64-bit integer, yet still a valid JSON number.
    hugeVolume["ts"] = 1e30;
    auto hugeInteger = minimalQuote();
    // The largest unsigned 64-bit value, which does not fit std::int64_t.
    hugeInteger["ls"] = json::Value(18446744073709551615ull);
    auto missingPrice = minimalQuote();
    missingPrice.erase("lp");
    // Integer prices, numbers of the lenient fields as texts, Chinese names.
    auto textNumbers = minimalQuote();
    textNumbers["pn"] = "螺纹钢主力合约";
    textNumbers["ed"] = "上海期货交易所";
    textNumbers["lp"] = 3521;
    textNumbers["ft"] = "1";
    textNumbers["mk"] = json::Object{{"rf", "2"}, {"rp", "-1"}, {"rt", "+5"}};
    textNumbers["bp1"] = 3520;
    textNumbers["bs1"] = "13";
    textNumbers["ap1"] = "3522";
    textNumbers["ap2"] = "3522.50";
    textNumbers["as1"] = "012";
    // Texts the plain forms do not cover, each left to the lenient conversion.
    auto otherTexts = textNumbers;
    otherTexts["ft"] = "1.5";
    // A number with a trailing letter, the largest std::int64_t, and a sign without digits.
    otherTexts["mk"] = json::Object{{"rf", "2x"}, {"rp", "9223372036854775807"}, {"rt", "-"}};
    otherTexts["bs1"] = "1e2";
    otherTexts["ap1"] = "3522.";
    otherTexts["ap2"] = "1234567890.1234567";
    otherTexts["ap3"] = " 7";
    otherTexts["as1"] = "";
    const std::string whole = frame(full);
    // The order matters because the state is shared: broken and refused frames stand between good
    // ones, so anything left over from a failed read would show up in a later comparison. The full
    // frame comes first and last.
    const std::vector<std::string> frames = {
        whole,
        frame(minimalQuote()),  // after a full one: nothing of it stays
        whole.substr(0, whole.size() / 2),
        whole + "}",
        frame(textPrice),
        frame(hugeVolume),
        frame(hugeInteger),
        frame(missingPrice),
        frame(textNumbers),
        frame(otherTexts),
        frame(textNumbers),
        R"({"data":[1],"dataType":"q","type":"f"})",
        R"({"data":{"cd":"rb"},"dataType":"q","type":"f"})",
        R"({"dataType":"q","type":"f"})",
        whole,
    };
    json::Reader reader;
    RspMessage message;
    for (const auto& text : frames) {
        auto read = reader.read(text, message);
        auto value = json::parse(text);
        // When the text doesn't even parse, the parse error becomes the expected result, so the
        // reader must report that same error.
        auto decoded = value ? json::decode<RspMessage>(*value) : Result<RspMessage>(value.error());
        ASSERT_EQ(read.has_value(), decoded.has_value()) << text;
        if (decoded) {
            EXPECT_EQ(json::encode(message), json::encode(*decoded)) << text;
        } else {
            // After a refused frame only the errors are compared; what the message then holds is
            // not checked.
            EXPECT_EQ(read.error(), decoded.error()) << text;
        }
    }
}

TEST(QuoteTest, FramePricesSurviveSerializeThenRead) {
    // The fixed seed makes the same prices come up in each run, so a failure can be repeated.
    std::mt19937_64 random(7821);
    std::uniform_int_distribution<int> digits(16, 17);
    json::Reader reader;
    RspMessage message;
    for (int i = 0; i < 5000; ++i) {
        auto quote = minimalQuote();
        std::vector<double> prices;
        // Shifting by 11 leaves 53 random bits, and scaling by 2^-53 makes them a fraction below
        // 1, so the price runs from 1000 up to 10000. The four keys cover required and lenient
        // fields.
        for (const char* key : {"lp", "bp1", "ap10", "tct"}) {
            // A random 16- or 17-digit price of four integer digits, as the nearest double.
            double d = 1000.0 + std::ldexp(static_cast<double>(random() >> 11), -53) * 9000.0;
            char buffer[64];
            // The precision counts digits after the point, hence the minus one: 16 gives one digit
            // before it and 15 after.
            auto end = std::to_chars(buffer, buffer + sizeof buffer, d,
                                     std::chars_format::scientific, digits(random) - 1)
                           .ptr;
            // Sixteen digits may name a neighbouring double, so d is replaced by what the text
            // really means before it is stored as the expected value.
            std::from_chars(buffer, end, d);
            quote[key] = d;
            prices.push_back(d);
        }
        json::Object m{{"data", quote}, {"dataType", "quote"}, {"type", "push"}};
        ASSERT_TRUE(reader.read(json::serialize(m).value(), message));
        // Compared exactly, without a tolerance, because the text has to lead back to the very
        // same double.
        EXPECT_EQ(message.data.lp, prices[0]);
        EXPECT_EQ(message.data.bp1, prices[1]);
        EXPECT_EQ(message.data.ap10, prices[2]);
        EXPECT_EQ(message.data.tct, prices[3]);
    }
}

// 0 and 10 lie just outside the ends 1 and 9 and give "--", as does an unset mk.
TEST(QuoteTest, DealKindTexts) {
    EXPECT_EQ(dealKindText(1), "换手");
    EXPECT_EQ(dealKindText(9), "双平");
    EXPECT_EQ(dealKindText(0), "--");
    EXPECT_EQ(dealKindText(10), "--");
    EXPECT_EQ(dealKindText(std::optional<MK>{}), "--");
}

// A date and the fraction of a second are cut off when present. "9:30" is shorter than a full time
// and comes back unchanged, as does an empty text.
TEST(QuoteTest, TimeOfDayToleratesShortTexts) {
    struct Case {
        const char* time;
        const char* shown;
    } cases[] = {
        {"2024-05-06 09:30:01.123", "09:30:01"},
        {"09:30:01.123", "09:30:01"},
        {"09:30:01", "09:30:01"},
        {"9:30", "9:30"},
        {"", ""},
    };
    for (const auto& c : cases) {
        RspQuote q;
        q.time = c.time;
        EXPECT_EQ(q.timeOfDay(), c.shown) << c.time;
    }
}

}  // namespace
}  // namespace fc
