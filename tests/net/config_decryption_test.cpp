/*
 * Checks the decryption of launch configuration files against fixed results of the openssl command
 * and against the broker's own encryption. The encrypted data is "Salted__", eight bytes of salt
 * and then the ciphertext; key and IV are derived from the pass phrase and that salt.
 * decryptSalted takes these raw bytes, so the tests undo the Base64 first, while
 * decodeConfigurationFile accepts either form and goes on to parse the list.
 */
#include "net/config_decryption.h"

#include <gtest/gtest.h>

#include "base/base64.h"
#include "broker/config_cipher.h"
#include "net/launch_configuration.h"

namespace fc {
namespace {

// The encrypted sample and the expected key and IV below were made with this pass phrase, so a
// change here means generating them again.
constexpr std::string_view kPassPhrase = "8765432109876543";

// `openssl enc -aes-256-cbc -md md5 -salt -pass pass:8765432109876543 -a -A` of kPlain.
constexpr std::string_view kOpensslOutput =
    "U2FsdGVkX18ToPAeaxt79NN0LMRq8XmvJ11PbiJBu5/d0hAwC7kL1oYvj00asEGLPajk1w/TvPX+dZXdahFza5qOW38"
    "Qjc/uR+HpES1yZbCkQ0h08lvmO5NFnB+kP9XjvLw5TayxaYE+2rNtHSFIe/4Qt9xOUWIEJQpQD6x/TKvGJ/LOWXQQ/"
    "HXrDvLnNxBBDmUe3UgYYozR5hF7xFUm1mcGsiWDtpNLDqusW5bgAROdM83bFYVny271PiAj7RyCRnzLgj/gDrfB2LW89"
    "UmtVw==";
// The two adjacent literals join without a gap. The decrypted text is compared byte for byte, so
// even a changed space needs a new kOpensslOutput.
constexpr std::string_view kPlain =
    R"([{"type":"simulate","app":{"name":"A","restful":"https://a.example","websocket":"wss://a.example"},)"
    R"("quote":{"name":"Q","restful":"https://q.example","websocket":"wss://q.example"}}])";

// Writes two digits per byte, high half first, so leading zeros survive: 0x0B gives "0B".
std::string hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (auto b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

TEST(ConfigDecryption, AFileOfOpensslEncDecrypts) {
    auto bytes = base64DecodeToString(kOpensslOutput);
    ASSERT_TRUE(bytes);
    auto plain = decryptSalted(*bytes, kPassPhrase);
    ASSERT_TRUE(plain) << plain.error().description();
    EXPECT_EQ(*plain, kPlain);

    // The whole launch decoding: Base64 text or raw bytes alike.
    for (std::string_view body : {std::string_view(kOpensslOutput), std::string_view(*bytes)}) {
        auto list = decodeConfigurationFile(body, kPassPhrase);
        ASSERT_TRUE(list) << list.error().description();
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ((*list)[0].type, "simulate");
        EXPECT_EQ((*list)[0].app.restful, "https://a.example");
        EXPECT_EQ((*list)[0].quote.websocket, "wss://q.example");
    }
}

TEST(ConfigDecryption, KeyAndIVAsOpensslDerivesThem) {
    const std::uint8_t salt[8] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
    // openssl enc -aes-256-cbc -md md5 -S 0011223344556677 -pass pass:8765432109876543 -P
    auto k = deriveKeyAndIV(kPassPhrase, salt);
    // MD5 yields 16 bytes a round, so three chained rounds make the 48 bytes needed: the first two
    // are the 32-byte key, the third is the 16-byte IV.
    EXPECT_EQ(hex(k.key), "CFE189F69CB289679107346437B1BC3315709771D70625D6A0263DEE7273FF85");
    EXPECT_EQ(hex(k.iv), "0B2A70E67DA92C762413ADA234F69B83");
    auto again = deriveKeyAndIV(kPassPhrase, salt);
    EXPECT_EQ(again.key, k.key);
    EXPECT_EQ(again.iv, k.iv);
    // Differs from the first salt in its last byte alone, which must be enough to change both key
    // and IV.
    const std::uint8_t other[8] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x78};
    auto different = deriveKeyAndIV(kPassPhrase, other);
    EXPECT_NE(different.key, k.key);
    EXPECT_NE(different.iv, k.iv);
}

TEST(ConfigDecryption, TheBrokersEncryptionRoundTrips) {
    const std::string text = R"([{"app":{},"quote":{}}])";
    auto file = broker::encryptConfigFile(text, "1234567890123456");
    auto bytes = base64DecodeToString(file);
    ASSERT_TRUE(bytes);
    // The prefix is looked for in the decoded bytes, not in the Base64 text.
    EXPECT_TRUE(hasSaltedPrefix(*bytes));
    auto plain = decryptSalted(*bytes, "1234567890123456");
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, text);
}

TEST(ConfigDecryption, TheTwoFormatErrorsAndACipherError) {
    // Error 1 covers both ways of lacking the prefix: five bytes are too short to hold it, and the
    // 19 bytes further down are long enough but begin differently.
    auto shortData = decryptSalted("Salte", kPassPhrase);
    ASSERT_FALSE(shortData);
    EXPECT_EQ(shortData.error().domain, kDecryptionErrorDomain);
    EXPECT_EQ(shortData.error().code, 1);
    EXPECT_EQ(shortData.error().message, "文件没有Salted__前缀");
    EXPECT_EQ(decryptSalted("NotSalted_123456789", kPassPhrase).error().code, 1);

    // These 15 bytes have the full prefix but only seven of the eight salt bytes, which gives
    // error 2 instead of 1.
    auto incomplete = decryptSalted("Salted__1234567", kPassPhrase);
    ASSERT_FALSE(incomplete);
    EXPECT_EQ(incomplete.error().domain, kDecryptionErrorDomain);
    EXPECT_EQ(incomplete.error().code, 2);
    EXPECT_EQ(incomplete.error().message, "文件数据不完整");

    auto bytes = base64DecodeToString(kOpensslOutput);
    // A wrong key shows up only through the padding at the end, and random bytes pass that check
    // about once in 256 times. Either outcome is therefore accepted, as long as the plain text
    // does not come out.
    auto wrong = decryptSalted(*bytes, "0000000000000000");
    if (!wrong) {
        EXPECT_EQ(wrong.error().domain, kCipherErrorDomain);
    } else {
        EXPECT_NE(*wrong, kPlain);  // the padding happened to check: the bytes are garbage
    }
    EXPECT_FALSE(decodeConfigurationFile("Salted__1234567", kPassPhrase));
}

}  // namespace
}  // namespace fc
