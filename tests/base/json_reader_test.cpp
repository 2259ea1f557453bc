#include "base/json_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fc::json {
namespace {

struct ReaderInner {
    std::int64_t a = 0;
    std::string t;
    double b = 0;

    static constexpr auto jsonFields() {
        return fields(required("a", &ReaderInner::a), flex("t", &ReaderInner::t),
                      flex("b", &ReaderInner::b));
    }
};

struct Outer {
    ReaderInner in;
    std::string name;
    std::optional<std::vector<std::int64_t>> list;
    std::string text;
    std::optional<ReaderInner> extra;
    double price = 0;

    static constexpr auto jsonFields() {
        return fields(required("in", &Outer::in), required("name", &Outer::name),
                      optional("list", &Outer::list), flex("text", &Outer::text),
                      flexNull("extra", &Outer::extra), flex("price", &Outer::price));
    }
};

// Reading with the reader and decoding the parsed value agree on every text: the same refusal
// with the same message, or the same record.
TEST(JsonReaderTest, AgreesWithParseThenDecode) {
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    const std::vector<std::string> texts = {
        R"({"in":{"a":1,"t":"x","b":2.5},"name":"n","list":[1,2],"text":"t","extra":{"a":2},"price":3})",
        R"({"in":{"a":1},"name":"n"})",
        // lenient conversions, unlisted keys with nested values, escapes and split texts
        R"({"zz":{"q":[1,{"r":null}]},"in":{"a":"7","t":12,"b":"1.5","u":[]},"name":"\u0041\n","text":3.25,"price":"x","extra":5})",
        R"({"\u0069n":{"a":1},"na\u006de":"ok"})",
        // the last of repeated keys counts, at both levels and between kinds
        R"({"in":{"a":1,"a":2},"name":"a","name":"b","in":{"a":3,"t":"z"}})",
        R"({"in":{"a":1},"name":"a","in":5})",
        R"({"in":5,"name":"a","in":{"a":4}})",
        R"({"in":{"a":1},"name":"n","extra":{"a":1},"extra":null,"list":[],"list":null})",
        // refusals
        R"({"in":{"a":1},"name":5})",
        R"({"in":{"a":1.5},"name":"n"})",
        R"({"in":{"t":"x"},"name":"n"})",
        R"({"in":null,"name":"n"})",
        R"({"in":[1],"name":"n"})",
        R"({"name":"n"})",
        R"({"in":{"a":1},"name":"n","list":["x"]})",
        R"({"in":{"a":99999999999999999999},"name":"n"})",
        R"({"in":{"a":1e400},"name":"n"})",
        R"({"in":{"a":1},"name":"n"} x)",
        R"({"in":{"a":1},"name":"n")",
        R"({"in":{"a":1},)",
        "",
        "[]",
        "null",
        "5",
        "\"text\"",
        "{\"in\":{\"a\":1},\"name\":\"\xff\"}",
        "{\"x\":" + deep + ",\"in\":{\"a\":1},\"name\":\"n\"}",
    };
    Reader reader;
    for (const auto& text : texts) {
        Outer read;
        auto byReader = reader.read(text, read);
        auto value = parse(text);
        auto decoded = value ? decode<Outer>(*value) : Result<Outer>(value.error());
        ASSERT_EQ(byReader.has_value(), decoded.has_value()) << text;
        if (!decoded) {
            EXPECT_EQ(byReader.error(), decoded.error()) << text;
        } else {
            EXPECT_EQ(encode(read), encode(*decoded)) << text;
        }
    }
}

// A record read again gets every listed field anew: nothing stays from the earlier text.
TEST(JsonReaderTest, RereadingARecordLeavesNothingOfTheLastText) {
    Reader reader;
    Outer record;
    ASSERT_TRUE(reader.read(
        R"({"in":{"a":1,"t":"a long text that needs its own storage","b":2},"name":"first",)"
        R"("list":[1],"text":"t","extra":{"a":2},"price":3})",
        record));
    ASSERT_TRUE(reader.read(R"({"in":{"a":5},"name":"second"})", record));
    EXPECT_EQ(encode(record),
              encode(decode<Outer>(parse(R"({"in":{"a":5},"name":"second"})").value()).value()));
}

// The parser's own conversion is off by an ulp for about one in ten such texts.
TEST(JsonNumbersTest, NumberTextsReadExactly) {
    EXPECT_EQ(parse("2.2555555555552558").value().get_double(), 2.2555555555552558);
    EXPECT_EQ(parse("[-2.2555555555552558e-3]").value().as_array()[0].get_double(),
              -2.2555555555552558e-3);

    Reader reader;
    Outer record;
    ASSERT_TRUE(reader.read(R"({"in":{"a":1,"b":2.2555555555552558},"name":"n"})", record));
    EXPECT_EQ(record.in.b, 2.2555555555552558);
}

TEST(JsonNumbersTest, DoublesOfSixteenAndSeventeenDigitsSurviveSerializeThenParse) {
    std::mt19937_64 random(20240506);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_int_distribution<int> digits(16, 17);
    Reader reader;
    Outer record;
    for (int i = 0; i < 20000; ++i) {
        // A random 16- or 17-digit decimal, as the nearest double.
        const double mantissa = std::ldexp(static_cast<double>(random() >> 11), -53) + 1.0;
        double d = mantissa * std::pow(10.0, exponent(random));
        char buffer[64];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific,
                                 digits(random) - 1)
                       .ptr;
        std::from_chars(buffer, end, d);
        if (i % 2) d = -d;

        const auto text = serialize(Value(d));
        ASSERT_TRUE(text);
        ASSERT_EQ(parse(*text).value().to_number<double>(), d) << *text;

        ReaderInner inner{1, "", d};
        Outer outer{inner, "n", std::nullopt, "", std::nullopt, d};
        ASSERT_TRUE(reader.read(serialize(encode(outer)).value(), record));
        ASSERT_EQ(record.in.b, d) << *text;
        ASSERT_EQ(record.price, d) << *text;
    }
}

}  // namespace
}  // namespace fc::json
