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
        // a key that came escaped, then its unescaped text at the same place (malformed)
        R"({"x\\y":1,"in":{"a":1},"name":"n"})",
        R"({"x\y":1,"in":{"a":1},"name":"n"})",
        // the last of repeated keys counts, at both levels and between kinds
        R"({"in":{"a":1,"a":2},"name":"a","name":"b","in":{"a":3,"t":"z"}})",
        R"({"in":{"a":1},"name":"a","in":5})",
        R"({"in":5,"name":"a","in":{"a":4}})",
        R"({"in":{"a":1},"name":"n","extra":{"a":1},"extra":null,"list":[],"list":null})",
        // lenient numbers as texts, in the plain forms and beside them
        R"({"in":{"a":1,"b":"-0.0"},"name":"n","price":"0012.50"})",
        R"({"in":{"a":1,"b":"123456789012345"},"name":"n","price":"1234567890123456"})",
        R"({"in":{"a":1,"b":"0.000000000000001"},"name":"n","price":"1234567.89012345"})",
        R"({"in":{"a":1,"b":"5."},"name":"n","price":"+5"})",
        R"({"in":{"a":1,"b":" 5"},"name":"n","price":"1e3"})",
        R"({"in":{"a":1,"b":".5"},"name":"n","price":"-"})",
        R"({"in":{"a":1,"b":"1.2.3"},"name":"n","price":""})",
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

struct Optionals {
    std::optional<std::string> note;
    std::optional<std::int64_t> count;
    std::optional<double> price;
    std::optional<std::string> label;
    std::optional<double> size;
    std::optional<ReaderInner> inner;

    static constexpr auto jsonFields() {
        return fields(optional("note", &Optionals::note), flexNull("count", &Optionals::count),
                      flexNull("price", &Optionals::price), flexNull("label", &Optionals::label),
                      optional("size", &Optionals::size), flexNull("inner", &Optionals::inner));
    }
};

// Numbers and texts that go straight into optional members, and a lenient record read field by
// field, come out as decoding the parsed value makes them, one text after another into the same
// record with the same reader.
TEST(JsonReaderTest, OptionalMembersAgreeWithParseThenDecode) {
    const std::vector<std::string> texts = {
        R"({"note":"n","count":7,"price":2,"label":"l","size":1.5,"inner":{"a":1,"t":"x","b":2}})",
        R"({"count":7.0,"price":2.25,"label":12,"size":3,"inner":{"t":"no a"}})",
        R"({"note":"a","note":null,"count":"8","price":"x","label":null,"inner":{"a":2},"inner":5})",
        R"({"inner":null,"inner":{"a":3,"zz":[{"q":1}],"b":"4.5"},"count":true,"label":"m"})",
        R"({"inner":{"a":"7","a":1.5},"count":9,"count":null,"price":1,"price":"2"})",
        R"({})",
        R"({"note":5})",
        R"({"size":"1"})",
        R"({"inner":{"a":1},"note":"x","size":null})",
        // lenient numbers as texts, in the plain forms and beside them
        R"({"count":"+12","price":"3.25","inner":{"a":1,"b":"7"}})",
        R"({"count":"-0","price":"-7"})",
        R"({"count":"123456789012345678","price":"99999999999999.9"})",
        R"({"count":"1234567890123456789","price":"0.1"})",
        R"({"count":"99999999999999999999","price":"1.5e2"})",
        R"({"count":"12a","price":"x1"})",
        R"({"count":"+","price":"--1"})",
        R"({"count":"","price":"1..5"})",
    };
    Reader reader;
    Optionals read;
    for (const auto& text : texts) {
        auto byReader = reader.read(text, read);
        auto value = parse(text);
        auto decoded = value ? decode<Optionals>(*value) : Result<Optionals>(value.error());
        ASSERT_EQ(byReader.has_value(), decoded.has_value()) << text;
        if (!decoded) {
            EXPECT_EQ(byReader.error(), decoded.error()) << text;
        } else {
            EXPECT_EQ(encode(read), encode(*decoded)) << text;
        }
    }
}

// What the quick path for plain texts reads, and what it gives up on, comes out as Boost's parser
// alone makes it: the same value of the same kinds and bits, or the same refusal.
bool same(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    if (a.is_double())
        return std::bit_cast<std::uint64_t>(a.get_double()) ==
               std::bit_cast<std::uint64_t>(b.get_double());
    if (a.is_array()) {
        const auto &x = a.get_array(), &y = b.get_array();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!same(x[i], y[i])) return false;
        }
        return true;
    }
    if (a.is_object()) {
        const auto &x = a.get_object(), &y = b.get_object();
        if (x.size() != y.size()) return false;
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
            if (i->key() != j->key() || !same(i->value(), j->value())) return false;
        }
        return true;
    }
    return a == b;
}

void expectSameAsParser(const std::string& text) {
    auto quick = parse(text);
    auto byParser = detail::parseByParser(text);
    ASSERT_EQ(quick.has_value(), byParser.has_value()) << text;
    if (!quick) {
        EXPECT_EQ(quick.error(), byParser.error()) << text;
    } else {
        EXPECT_TRUE(same(*quick, *byParser)) << text;
    }
}

TEST(JsonQuickPathTest, ReadsAsTheParserDoes) {
    const std::string deep = std::string(31, '[') + std::string(31, ']');
    const std::vector<std::string> texts = {
        // numbers of every form, at the edges of what is read quickly
        "[0,-0,1,-1,0.0,-0.0,1.5,-1.5,1e5,1E+5,1e-5,2.5E-3,7790.0,4.7e9,123456789012345678]",
        "[-123456789012345678,1234567890123456789,-9223372036854775808,18446744073709551615]",
        "[18446744073709551616,123456789012345.6,1234567890123456.7,0.1e-22,1e22,1e23,1e-400]",
        "[1e400,-1e400,2.2555555555552558,0.000000000000000000000000001,1e99999,1e0000000001]",
        "[0.0000000000000000001,1.0000000000000000001,123.000000000000000000,0.30000000000000004]",
        "[12345678901234567.5,0.1000000000000000055511151231257827,9007199254740993.0,-0.0e5]",
        "[01]",
        "[1.]",
        "[.5]",
        "[1e]",
        "[+1]",
        "[-]",
        "[1.e3]",
        "[--1]",
        "[1x]",
        "[0x1]",
        // literals, nesting, spacing
        " { \"a\" : [ true , false , null , { } , [ ] ] } \r\n\t",
        "[tru]",
        "[nul]",
        "[falsey]",
        deep,
        "[" + deep + "]",
        "[[[[" + deep + "]]]]",
        // strings: escapes, control characters, UTF-8 of every length and the malformed kinds
        R"(["a\"b","\u00e9\n"])",
        "[\"\x01\"]",
        "[\"tab\there\"]",
        "[\"白银\",\"€\",\"𝄞\",\"é\"]",
        "[\"\xc0\xaf\"]",
        "[\"\xc1\xbf\"]",
        "[\"\xe0\x80\xaf\"]",
        "[\"\xed\xa0\x80\"]",
        "[\"\xf4\x90\x80\x80\"]",
        "[\"\xf5\x80\x80\x80\"]",
        "[\"\x80\"]",
        "[\"\xe4\xb8\"]",
        "[\"\xef\xbf\xbf\",\"\xf4\x8f\xbf\xbf\",\"\xed\x9f\xbf\",\"\xf0\x90\x80\x80\"]",
        "{\"\xff\":1}",
        "[\"unterminated",
        "[\"long text without end but with many bytes",
        // structure
        "{\"a\":1,}",
        "[1,]",
        "{\"a\" 1}",
        "{\"a\":1 \"b\":2}",
        "{1:2}",
        "[1 2]",
        "{",
        "[",
        "",
        "   ",
        "{}",
        "[]",
        "{\"a\":{\"a\":{\"b\":[{}]}}}",
        "{\"a\":1,\"a\":2}",
        "1 2",
        "\"x\"",
    };
    for (const auto& text : texts) expectSameAsParser(text);
}

// A realistic pushed frame, and `edits` random changes to it: a byte replaced, inserted or
// removed, or the text cut short.
const std::string kDamageFrame =
    R"({"dataType":"quote","type":"push","data":{"cd":"ag2412","pd":"ag","pn":"白银",)"
    R"("lp":7821.0,"ls":12,"tct":4.7e9,"time":"2024-05-06 09:30:01.500","py":0,)"
    R"("mk":{"rf":2,"rp":1},"bp1":7820.0,"bs1":-13,"list":[1,2.5,null,true,"x"]}})";

std::string damaged(int edits, std::mt19937& random) {
    const std::string bytes = "\"\\{}[],:0123456789-+.eE tfn\x80\xbf\xc3\xe0\xed\xf0\xf4\xff";
    std::string text = kDamageFrame;
    for (; edits > 0; --edits) {
        const std::size_t at = random() % text.size();
        const char c = bytes[random() % bytes.size()];
        switch (random() % 4) {
            case 0:
                text[at] = c;
                break;
            case 1:
                text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
                break;
            case 2:
                text.erase(at, 1);
                break;
            default:
                text.resize(at);
                break;
        }
        if (text.empty()) text = "{";
    }
    return text;
}

// Random damage to a realistic frame: every mutant reads as Boost's parser reads it.
TEST(JsonQuickPathTest, DamagedFramesReadAsTheParserDoes) {
    std::mt19937 random(7821);
    for (int i = 0; i < 20000; ++i) {
        const std::string text = damaged(1 + static_cast<int>(random() % 3), random);
        expectSameAsParser(text);
        if (HasFailure()) return;
    }
}

struct FrameMark {
    std::int64_t rf = 0;
    std::int64_t rp = 0;

    static constexpr auto jsonFields() {
        return fields(flex("rf", &FrameMark::rf), flex("rp", &FrameMark::rp));
    }
};

struct FrameData {
    std::string cd;
    std::string pn;
    double lp = 0;
    std::int64_t ls = 0;
    double tct = 0;
    std::string time;
    std::int64_t py = 0;
    std::optional<FrameMark> mk;
    double bp1 = 0;
    std::int64_t bs1 = 0;

    static constexpr auto jsonFields() {
        return fields(required("cd", &FrameData::cd), required("pn", &FrameData::pn),
                      required("lp", &FrameData::lp), required("ls", &FrameData::ls),
                      flex("tct", &FrameData::tct), flex("time", &FrameData::time),
                      required("py", &FrameData::py), flexNull("mk", &FrameData::mk),
                      flex("bp1", &FrameData::bp1), flex("bs1", &FrameData::bs1));
    }
};

struct FrameMessage {
    FrameData data;
    std::string dataType;

    static constexpr auto jsonFields() {
        return fields(required("data", &FrameMessage::data),
                      required("dataType", &FrameMessage::dataType));
    }
};

// Random damage to a realistic frame, read one after another by one reader into one record (as
// the market stream reads them): every mutant reads as decoding the parsed text makes it.
TEST(JsonReaderTest, DamagedFramesAgreeWithParseThenDecode) {
    std::mt19937 random(2412);
    Reader reader;
    FrameMessage read;
    for (int i = 0; i < 20000; ++i) {
        // every other text is the frame itself, so that the reader knows its keys' places
        const std::string text =
            damaged(i % 2 == 0 ? 0 : 1 + static_cast<int>(random() % 3), random);
        auto byReader = reader.read(text, read);
        auto value = parse(text);
        auto decoded = value ? decode<FrameMessage>(*value) : Result<FrameMessage>(value.error());
        ASSERT_EQ(byReader.has_value(), decoded.has_value()) << text;
        if (!decoded) {
            ASSERT_EQ(byReader.error(), decoded.error()) << text;
        } else {
            ASSERT_EQ(encode(read), encode(*decoded)) << text;
        }
    }
}

struct LongKeys {
    double one = 0;
    double two = 0;
    std::string note;

    static constexpr auto jsonFields() {
        return fields(flex("priceLevelOne", &LongKeys::one), flex("priceLevelTwo", &LongKeys::two),
                      flex("n", &LongKeys::note));
    }
};

// The reader remembers which key came at which place; keys that share their length and first
// eight bytes, unlisted keys and a changed order are still told apart.
TEST(JsonReaderTest, KeysAtTheSamePlaceAreToldApartOnTheNextRead) {
    const std::vector<std::string> texts = {
        R"({"priceLevelOne":1,"priceLevelTwo":2,"n":"a"})",
        R"({"priceLevelTwo":3,"priceLevelOne":4,"n":"b"})",
        R"({"priceLevelOnf":5,"priceLevelTwo":6,"m":"c"})",
        R"({"n":"d","priceLevelOne":7,"x":8})",
        R"({"priceLevelOne":9,"priceLevelTwo":10,"n":"e"})",
    };
    Reader reader;
    for (const auto& text : texts) {
        LongKeys read;
        ASSERT_TRUE(reader.read(text, read)) << text;
        const auto expected = decode<LongKeys>(parse(text).value()).value();
        EXPECT_EQ(read.one, expected.one) << text;
        EXPECT_EQ(read.two, expected.two) << text;
        EXPECT_EQ(read.note, expected.note) << text;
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
