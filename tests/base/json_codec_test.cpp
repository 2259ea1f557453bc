/*
 * Pins how JSON values become records, enumerations and wrapped fields, and how those are written
 * back. Text is parsed into a value, decoded under the rule of each listed field, then encoded and
 * serialized in the tests of the way back. Strict fields turn a bad value into an error for the
 * whole record, while lenient ones convert what they can and otherwise fall back to a default or
 * to nothing. The small types declared here give each rule and each enumeration form something to
 * act on.
 */
#include "base/json_codec.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace fc::json {

enum class Side { buy, sell };

// This specialization, like the others here, has to stand outside the unnamed namespace, which
// does not enclose the primary template, and before the first use that would instantiate it.
template <>
struct WireValues<Side> {
    static constexpr std::array values{std::pair{Side::buy, "0"}, std::pair{Side::sell, "1"}};
};

// The fallback is sell, not the zero enumerator buy, so a test can tell it from a Side that was
// merely value-initialized.
template <>
struct EmptyValue<Side> {
    static Side get() { return Side::sell; }
};

enum class Column { name, latest };

// Listing case names selects the keyed form, an object such as {"latest":{}}, in place of the
// plain text that WireValues gives.
template <>
struct CaseNames<Column> {
    static constexpr std::array values{std::pair{Column::name, "name"},
                                       std::pair{Column::latest, "latest"}};
};

namespace {

// Takes the result without a check, so it is meant for well-formed text; malformed text is tested
// on parse directly.
Value parsed(std::string_view text) {
    return parse(text).value();
}

// The decoding result can be unwrapped at once because a value that does not convert gives the
// default, not an error.
template <class T>
T lenient(std::string_view jsonValue) {
    return decode<FlexValue<T>>(parsed(jsonValue)).value().wrappedValue;
}

// M picks the default. Calls inside the test macros need an extra pair of parentheses, since the
// preprocessor would split the template arguments at their comma.
template <class T, class M>
T lenientWith(std::string_view jsonValue) {
    return decode<FlexValue<T, M>>(parsed(jsonValue)).value().wrappedValue;
}

TEST(LenientJsonTest, TextFieldConversions) {
    struct Case {
        const char* json;
        // Numbers are written in their short form, so 3.0 loses its fraction and 0.0000001 turns
        // to exponent notation, while 0.0001 stays plain. Booleans, null and containers have no
        // text and leave the field empty.
        const char* expected;
    } cases[] = {
        {R"("abc")", "abc"},    {"42", "42"}, {"-7", "-7"},      {"0.5", "0.5"},
        {"0.0000001", "1e-07"}, {"3.0", "3"}, {"1e20", "1e+20"}, {"0.0001", "0.0001"},
        {"true", ""},           {"null", ""}, {"[1]", ""},       {"{}", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(lenient<std::string>(c.json), c.expected) << c.json;
}

// A text converts only if it is an optional sign and digits throughout, so "7.0" gives 0 although
// the number 3.0 gives 3. Values outside the signed 64-bit range give 0 and are not clamped;
// 18446744073709551615 is the largest unsigned one.
TEST(LenientJsonTest, IntegerFieldConversions) {
    struct Case {
        const char* json;
        std::int64_t expected;
    } cases[] = {
        {"12", 12},
        {R"("123")", 123},
        {R"("+7")", 7},
        {R"("-7")", -7},
        {R"("7.0")", 0},
        {R"("1e3")", 0},
        {R"(" 7")", 0},
        {R"("")", 0},
        {R"("+")", 0},
        {"true", 1},
        {"false", 0},
        {"1.5", 0},
        {"3.0", 3},
        {R"("99999999999999999999")", 0},
        {"18446744073709551615", 0},
        {R"("9223372036854775807")", 9223372036854775807},
        {"null", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(lenient<std::int64_t>(c.json), c.expected) << c.json;
    EXPECT_EQ((lenientWith<std::int64_t, CommonDefault::Zero>(R"("x")")), 0);
}

// Unlike the integer rule, texts here may have a fraction, an exponent or a bare leading point,
// and true is not turned into 1. A comma or a space anywhere refuses the whole text.
TEST(LenientJsonTest, DoubleFieldConversions) {
    struct Case {
        const char* json;
        double expected;
    } cases[] = {
        {"3", 3.0},       {R"("3.25")", 3.25}, {R"("-2")", -2.0},  {R"("1e3")", 1000.0},
        {R"(".5")", 0.5}, {R"("3,25")", 0.0},  {R"(" 1.5")", 0.0}, {R"("1.5 ")", 0.0},
        {"true", 0.0},    {R"("")", 0.0},
    };
    for (const auto& c : cases) EXPECT_EQ(lenient<double>(c.json), c.expected) << c.json;
}

TEST(LenientJsonTest, BooleanFieldConversionsAndMarkers) {
    using T = CommonDefault::True;
    using F = CommonDefault::False;
    EXPECT_TRUE((lenientWith<bool, T>("1")));
    EXPECT_FALSE((lenientWith<bool, T>("0")));
    // Any number other than 1 counts as a converted false, so the true default does not show
    // through.
    EXPECT_FALSE((lenientWith<bool, T>("2")));
    EXPECT_FALSE((lenientWith<bool, T>("-1")));
    EXPECT_TRUE((lenientWith<bool, T>(R"("true")")));  // no conversion: the default
    EXPECT_TRUE((lenientWith<bool, T>("null")));
    EXPECT_FALSE((lenientWith<bool, F>(R"("true")")));
    EXPECT_FALSE((lenientWith<bool, F>(R"("1")")));
    EXPECT_TRUE((lenientWith<bool, F>("true")));
}

// An empty optional keeps an unreadable value apart from a real zero, which FlexValue cannot do.
TEST(LenientJsonTest, FlexNullHoldsNothingWhereFlexValueHoldsItsDefault) {
    EXPECT_EQ(decode<FlexNull<std::int64_t>>(parsed(R"("12")")).value().wrappedValue, 12);
    EXPECT_FALSE(decode<FlexNull<std::int64_t>>(parsed(R"("x")")).value().wrappedValue);
    EXPECT_FALSE(decode<FlexNull<std::int64_t>>(parsed("null")).value().wrappedValue);
    EXPECT_EQ(decode<FlexNull<double>>(parsed(R"("2.5")")).value().wrappedValue, 2.5);
    EXPECT_FALSE(decode<FlexNull<double>>(parsed(R"("abc")")).value().wrappedValue);
}

TEST(LenientJsonTest, EnumerationsAndArraysAreNotConverted) {
    EXPECT_EQ(lenient<Side>(R"("1")"), Side::sell);
    EXPECT_EQ(lenient<Side>(R"("0")"), Side::buy);
    EXPECT_EQ(lenient<Side>(R"("9")"), Side::sell);  // the enumeration's empty value
    EXPECT_EQ(lenient<Side>("0"), Side::sell);       // a number is not the text "0"
    EXPECT_FALSE(decode<FlexNull<Side>>(parsed(R"("9")")).value().wrappedValue);
    EXPECT_EQ(lenient<std::vector<std::int64_t>>("[1,2]"), (std::vector<std::int64_t>{1, 2}));
    EXPECT_TRUE(lenient<std::vector<std::int64_t>>("{}").empty());
    // Elements are read strictly: the text "2" is not converted, and that one failure empties the
    // whole array instead of dropping the element.
    EXPECT_TRUE(lenient<std::vector<std::int64_t>>(R"([1,"2",3])").empty());
}

struct Inner {
    std::int64_t n = 0;
    static constexpr auto jsonFields() { return fields(flex("n", &Inner::n)); }
};

// Combines the field rules: required must be present and well typed, optional may be absent but
// not malformed, flex falls back to a default, and flexNull falls back to nothing. The order of
// the list is also the order of the encoded keys.
struct Sample {
    std::string code;
    double price = 0;
    std::optional<std::int64_t> lots;
    std::string name;
    bool visible = true;
    std::optional<double> margin;
    std::optional<Inner> inner;
    std::optional<std::map<std::string, std::string>> links;

    static constexpr auto jsonFields() {
        return fields(required("code", &Sample::code), required("price", &Sample::price),
                      optional("lots", &Sample::lots), flex("name", &Sample::name),
                      flex<CommonDefault::True>("visible", &Sample::visible),
                      flexNull("margin", &Sample::margin), flexNull("inner", &Sample::inner),
                      flexNull("links", &Sample::links));
    }
};

TEST(RecordCodecTest, RequiredKeysDecideWhetherTheRecordDecodes) {
    // The unlisted key is ignored, and the absent visible takes the default of its marker.
    auto ok = decode<Sample>(parsed(R"({"code":"ag","price":3,"extra":1,"name":42,
                                        "inner":{"n":"5"},"links":{"a":"b"}})"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->code, "ag");
    EXPECT_EQ(ok->price, 3.0);
    EXPECT_EQ(ok->name, "42");
    EXPECT_TRUE(ok->visible);
    EXPECT_FALSE(ok->lots);
    EXPECT_EQ(ok->inner->n, 5);
    EXPECT_EQ(ok->links->at("a"), "b");

    // A null under a required key is told apart from a missing key. The price "3" fails because
    // strict fields do not convert texts, and 1.5 lots is a number of the right JSON type that no
    // integer can hold.
    struct Case {
        const char* json;
        DecodeErrorKind kind;
    } failures[] = {
        {R"({"price":3})", DecodeErrorKind::keyNotFound},
        {R"({"code":null,"price":3})", DecodeErrorKind::valueNotFound},
        {R"({"code":1,"price":3})", DecodeErrorKind::typeMismatch},
        {R"({"code":"ag","price":"3"})", DecodeErrorKind::typeMismatch},
        {R"({"code":"ag","price":3,"lots":1.5})", DecodeErrorKind::dataCorrupted},
        {R"([])", DecodeErrorKind::typeMismatch},
    };
    for (const auto& c : failures) {
        auto r = decode<Sample>(parsed(c.json));
        ASSERT_FALSE(r) << c.json;
        EXPECT_EQ(r.error().code, static_cast<int>(c.kind)) << c.json;
    }
}

TEST(RecordCodecTest, LenientRecordAndMapFieldsHoldNothingWhenMalformed) {
    // The map's values are strict texts, so the number 1 discards the whole map without failing
    // the record.
    auto r = decode<Sample>(parsed(R"({"code":"ag","price":3,"inner":5,"links":{"a":1}})"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->inner);
    EXPECT_FALSE(r->links);
}

TEST(RecordCodecTest, EncodesEveryFieldInOrderWithNullsAndOmissions) {
    Sample s;
    s.code = "ag";
    s.price = 2.5;
    s.name = "x";
    auto text = serialize(encode(s));
    ASSERT_TRUE(text);
    // The unset lots, an optional field, is left out, whereas unset flexNull fields are written as
    // null.
    EXPECT_EQ(*text,
              R"({"code":"ag","price":2.5,"name":"x","visible":true,"margin":null,"inner":null,)"
              R"("links":null})");
    s.lots = 3;
    EXPECT_EQ(decode<Sample>(encode(s)).value().lots, 3);
}

TEST(RecordCodecTest, NumbersAndTextsThatJsonCannotCarryFailToSerialize) {
    Sample s;
    s.price = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(serialize(encode(s)));
    s.price = std::nan("");
    EXPECT_FALSE(serialize(encode(s)));
    // Bytes that are no UTF-8 (a text column of a damaged database) would give text that no
    // parser reads back.
    s.price = 1;
    // The byte c3 opens a two-byte sequence, but 38 is the digit 8 and cannot continue it.
    s.code = "\xc3\x38";
    EXPECT_FALSE(serialize(encode(s)));
    s.code = "铜";
    s.links = std::map<std::string, std::string>{{"a", "\xff"}};
    EXPECT_FALSE(serialize(encode(s)));
    // Keys are checked as well as values; be is a continuation byte with nothing before it.
    s.links = std::map<std::string, std::string>{{"\xbe", "a"}};
    EXPECT_FALSE(serialize(encode(s)));
    s.links = std::map<std::string, std::string>{{"链接", "a"}};
    auto text = serialize(encode(s));
    ASSERT_TRUE(text);
    EXPECT_TRUE(parse(*text));
}

TEST(KeyedEnumTest, WritesTheCaseNameOverAnEmptyObject) {
    EXPECT_EQ(serialize(encode(Column::latest)).value(), R"({"latest":{}})");
    EXPECT_EQ(serialize(encode(std::vector{Column::name})).value(), R"([{"name":{}}])");
}

// Exactly one listed name must be present. Unlisted keys beside it and the contents of its object
// do not matter, but the value has to be an object, so null is refused too.
TEST(KeyedEnumTest, ReadsExactlyOneCaseNameHoldingAnObject) {
    for (const char* json :
         {R"({"latest":{}})", R"({"latest":{"x":1}})", R"({"latest":{},"other":5})"}) {
        auto r = decode<Column>(parsed(json));
        ASSERT_TRUE(r) << json;
        EXPECT_EQ(*r, Column::latest) << json;
    }
    // No listed name and two listed names fail alike, as a type mismatch whose message names the
    // key count.
    for (const char* json : {"{}", R"({"other":{}})", R"({"name":{},"latest":{}})"}) {
        auto r = decode<Column>(parsed(json));
        ASSERT_FALSE(r) << json;
        EXPECT_TRUE(isTypeMismatch(r.error())) << json;
        EXPECT_NE(r.error().message.find(kInvalidKeyCount), std::string::npos) << json;
    }
    for (const char* json :
         {R"({"latest":null})", R"({"latest":1})", R"({"latest":[]})", R"("latest")", "null"}) {
        EXPECT_FALSE(decode<Column>(parsed(json))) << json;
    }
}

TEST(JsonTextTest, MalformedTextIsAnError) {
    EXPECT_FALSE(parse("{"));
    EXPECT_FALSE(parse(""));
    EXPECT_TRUE(parse(R"({"a":[1,2.5,"x",null,true]})"));
}

// The column name, the flag storage and the exclusion from storage must not affect JSON, where
// each field keeps its own key.
struct Stored {
    std::string id;
    std::int64_t flag = 0;
    std::string scratch;

    static constexpr auto jsonFields() {
        return fields(flex("id", &Stored::id),
                      column("isFlag", flex("flag", &Stored::flag), ColumnStorage::flag),
                      notStored(flex("scratch", &Stored::scratch)));
    }
};

TEST(RecordCodecTest, ColumnRulesLeaveTheWireFormAlone) {
    // The key isFlag is only a column name and is ignored here, and 2 survives because flag
    // storage does not narrow the value.
    auto r = decode<Stored>(parsed(R"({"id":7,"flag":"2","scratch":"s","isFlag":1})"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->id, "7");
    EXPECT_EQ(r->flag, 2);
    EXPECT_EQ(r->scratch, "s");
    EXPECT_EQ(serialize(encode(*r)).value(), R"({"id":"7","flag":2,"scratch":"s"})");
}

}  // namespace
}  // namespace fc::json
