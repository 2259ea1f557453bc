#include "model/quote.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

constexpr const char* kRequired[] = {"cd",  "pd",   "pn",   "ed",  "lp",  "ls", "op",  "clp",
                                     "slp", "pclp", "pslp", "ts",  "tct", "tr", "ptr", "avp",
                                     "sw",  "crt",  "cvl",  "lup", "ldp", "hp", "lop", "py"};

// A quote with every required key, the texts as texts and the numbers as small integers.
json::Object minimalQuote() {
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
        auto nulled = minimalQuote();
        nulled[key] = nullptr;
        EXPECT_FALSE(decodeMessage(nulled)) << key;
    }
    auto textPrice = minimalQuote();
    textPrice["lp"] = "3500";
    EXPECT_FALSE(decodeMessage(textPrice));
    auto fractionalVolume = minimalQuote();
    fractionalVolume["ts"] = 1.5;
    EXPECT_FALSE(decodeMessage(fractionalVolume));
    auto numericCode = minimalQuote();
    numericCode["cd"] = 5;
    EXPECT_FALSE(decodeMessage(numericCode));
    EXPECT_FALSE(json::decode<RspMessage>(json::Object{{"data", minimalQuote()}, {"type", "x"}}));
}

TEST(QuoteTest, LenientFieldsConvertOrFallBack) {
    auto raw = minimalQuote();
    raw["bp1"] = "3500";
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
    EXPECT_EQ(q.mk->rp, 0);
    EXPECT_EQ(dealKindText(q.mk), "空开");

    for (json::Value notAnObject : {json::Value(5), json::Value(nullptr), json::Value("x")}) {
        raw["mk"] = notAnObject;
        EXPECT_FALSE(decodeMessage(raw).value().data.mk);
    }
}

TEST(QuoteTest, DealKindTexts) {
    EXPECT_EQ(dealKindText(1), "换手");
    EXPECT_EQ(dealKindText(9), "双平");
    EXPECT_EQ(dealKindText(0), "--");
    EXPECT_EQ(dealKindText(10), "--");
    EXPECT_EQ(dealKindText(std::optional<MK>{}), "--");
}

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
