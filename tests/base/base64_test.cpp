#include "base/base64.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

TEST(Base64Test, EncodesAndDecodesTheRfcVectors) {
    struct Case {
        const char* bytes;
        const char* text;
    };
    for (auto [bytes, text] : std::initializer_list<Case>{
             {"", ""},
             {"f", "Zg=="},
             {"fo", "Zm8="},
             {"foo", "Zm9v"},
             {"foob", "Zm9vYg=="},
             {"fooba", "Zm9vYmE="},
             {"foobar", "Zm9vYmFy"},
             {"{\"code\":\"IF2406\",\"lp\":3456.2}", "eyJjb2RlIjoiSUYyNDA2IiwibHAiOjM0NTYuMn0="},
         }) {
        EXPECT_EQ(base64Encode(std::string_view(bytes)), text);
        EXPECT_EQ(base64DecodeToString(text), bytes) << text;
    }
}

TEST(Base64Test, RoundTripsEveryByteValue) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<std::uint8_t>(255 - i));
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        std::span<const std::uint8_t> part(bytes.data(), n);
        auto decoded = base64Decode(base64Encode(part));
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(std::equal(decoded->begin(), decoded->end(), part.begin(), part.end())) << n;
    }
    EXPECT_EQ(base64Encode(std::span<const std::uint8_t>(bytes.data(), 3)), "//79");
}

TEST(Base64Test, RefusesAnythingButTheCanonicalForm) {
    for (const char* text : {
             "Zg",           // no padding
             "Zg=",          // short padding
             "Zm9",          // length not a multiple of 4
             "Zm9vY",        //
             "Zg==Zg==",     // padding inside
             "Z===",         // too much padding
             "====",         //
             "=Zm9",         //
             "Zm9v\n",       // line break
             "Zm 9v",        // blank
             " Zm9v",        //
             "Zm9-",         // URL-safe alphabet
             "Zm9_",         //
             "Zm9v*A==",     // outside the alphabet
             "Zm\xc3\xa9v",  // non-ASCII
             "Zh==",         // non-zero unused bits ("Zg==" is canonical)
             "Zm9=",         // ("Zm8=" is canonical)
         }) {
        EXPECT_FALSE(base64Decode(text)) << text;
        EXPECT_FALSE(base64DecodeToString(text)) << text;
    }
    EXPECT_FALSE(base64Decode(std::string_view("Zm9v\0AAA", 8)));

    // a character outside the alphabet anywhere in a longer text
    const std::string valid = base64Encode(std::string(60, 'x'));
    for (std::size_t at = 0; at < valid.size(); ++at) {
        std::string text = valid;
        text[at] = '*';
        EXPECT_FALSE(base64Decode(text)) << at;
    }
    // every byte outside the alphabet ("=" included), at places of a long text that are read a
    // block at a time and one at a time
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string longer = base64Encode(std::string(300, '\x5a'));
    for (int c = 0; c < 256; ++c) {
        if (alphabet.find(static_cast<char>(c)) != std::string::npos) continue;
        for (std::size_t at : {std::size_t{0}, std::size_t{17}, std::size_t{31}, std::size_t{32},
                               std::size_t{250}, longer.size() - 6}) {
            std::string text = longer;
            text[at] = static_cast<char>(c);
            EXPECT_FALSE(base64Decode(text)) << c << " at " << at;
        }
    }
}

TEST(Base64Test, DecodesIntoAReusedBuffer) {
    std::string buffer;
    ASSERT_TRUE(base64DecodeInto("Zm9vYmFy", buffer));
    EXPECT_EQ(buffer, "foobar");
    const auto* storage = buffer.data();
    ASSERT_TRUE(base64DecodeInto("Zm8=", buffer));
    EXPECT_EQ(buffer, "fo");
    EXPECT_EQ(buffer.data(), storage);  // no new allocation for a shorter frame
    EXPECT_FALSE(base64DecodeInto("Zm8", buffer));
    EXPECT_TRUE(buffer.empty());
}

}  // namespace
}  // namespace fc
