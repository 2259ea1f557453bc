/*
 * Pins the convenience layer over the codec, which decodes a record from text or from a value,
 * copies it, and encodes it to text or to an object. Failures come back as empty results, whether
 * the input is malformed or the record holds a number JSON cannot express.
 */
#include "base/json_coding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fc {
namespace {

struct Order {
    std::string code;
    double price = 0;
    std::vector<std::int64_t> lots;
    std::optional<std::string> note;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(required("code", &Order::code), flex("price", &Order::price),
                      flex("lots", &Order::lots), flexNull("note", &Order::note));
    }
};

TEST(JsonCodingTest, TextAndValueFormsDecodeAlike) {
    const char* text = R"({"code":"ag","price":"2.5","lots":[1,2]})";
    auto fromText = decodeJSON<Order>(text);
    json::Value object = json::parse(text).value();
    auto fromObject = decodeJSON<Order>(&object);
    // A JSON string whose content is itself JSON text, so decoding has to parse that content
    // first.
    json::Value wrappedText = json::Value(text);
    auto fromTextValue = decodeJSON<Order>(&wrappedText);
    for (const auto& o : {fromText, fromObject, fromTextValue}) {
        ASSERT_TRUE(o);
        EXPECT_EQ(o->code, "ag");
        EXPECT_EQ(o->price, 2.5);
        EXPECT_EQ(o->lots, (std::vector<std::int64_t>{1, 2}));
    }
    json::Value number = 5;
    EXPECT_FALSE(decodeJSON<Order>(&number));
    // A null pointer is accepted and gives no record.
    EXPECT_FALSE(decodeJSON<Order>(nullptr));
    EXPECT_FALSE(decodeJSON<Order>("{"));
    EXPECT_FALSE(decodeJSON<Order>(R"({"price":1})"));
}

TEST(JsonCodingTest, DeepCopyIsIndependentAndEqual) {
    Order source{"ag", 2.5, {1}, std::nullopt};
    auto copy = deepCopy(source);
    ASSERT_TRUE(copy);
    // Order has no equality operator, so the encoded texts stand in for comparing the fields.
    EXPECT_EQ(encodedData(*copy), encodedData(source));
    copy->lots.push_back(9);
    copy->code = "au";
    EXPECT_EQ(source.lots.size(), 1u);
    EXPECT_EQ(source.code, "ag");
}

TEST(JsonCodingTest, RecordsHoldingNonFiniteNumbersCannotBeCopiedOrEncoded) {
    Order source{"ag", std::nan(""), {}, std::nullopt};
    EXPECT_FALSE(deepCopy(source));
    EXPECT_FALSE(encodedData(source));
    EXPECT_FALSE(encodedJSONObject(source));
    // Only the price changes, which shows that the NaN alone caused the refusals.
    source.price = 1;
    EXPECT_EQ(encodedData(source), R"({"code":"ag","price":1,"lots":[],"note":null})");
}

}  // namespace
}  // namespace fc
