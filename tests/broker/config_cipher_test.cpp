/*
 * Checks the encryption of configuration files against the openssl command line, so that both
 * agree on key derivation, padding and layout. A fixed salt gives a result that can be compared
 * byte for byte; without a given salt the result is checked by letting openssl decrypt it, where
 * that command is installed.
 */
#include "broker/config_cipher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace broker {
namespace {

const std::string kPhrase = "1234567890123456";

bool haveOpenssl() {
    return std::system("command -v openssl >/dev/null 2>&1") == 0;
}

// Decrypts a configuration file with the openssl command line; nothing when it refuses.
std::optional<std::string> opensslDecrypt(const std::string& base64, const std::string& phrase) {
    fc::testing::TempDir dir;
    const auto in = dir.path() / "config.txt";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // openssl opens it.
    std::ofstream(in, std::ios::binary) << base64;
    const std::string command = "openssl enc -d -aes-256-cbc -md md5 -a -A -pass pass:" + phrase +
                                " -in '" + in.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    // A non-zero exit status, such as after bad padding, discards whatever was already read.
    if (pclose(pipe) != 0) return std::nullopt;
    return out;
}

TEST(ConfigCipher, MatchesOpensslForAFixedSalt) {
    // openssl enc -aes-256-cbc -md md5 -S 0102030405060708 -pass pass:1234567890123456,
    // with "Salted__" and the salt in front, in Base64.
    const Salt salt{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(encryptConfigFile(R"([{"type":"simulate"}])", kPhrase, salt),
              "U2FsdGVkX18BAgMEBQYHCFkegdljJy38Gkbaan3ciDW0l41dIlBPZGYCxcO5WdwW");

    const std::string raw = encryptSalted("x", kPhrase, salt);
    EXPECT_EQ(raw.substr(0, 16), std::string("Salted__\x01\x02\x03\x04\x05\x06\x07\x08", 16));
    EXPECT_EQ(raw.size(), 32u);  // one padded block
}

TEST(ConfigCipher, OpensslDecryptsWhatItEncrypts) {
    if (!haveOpenssl()) GTEST_SKIP() << "no openssl command";
    const std::string texts[] = {
        "",
        "0123456789abcdef",  // a whole block: padding adds another
        R"([{"type":"","app":{"name":"本地经纪","restful":"https://127.0.0.1:1","websocket":"wss://127.0.0.1:1"}}])",
    };
    for (const auto& plain : texts) {
        const std::string file = encryptConfigFile(plain, kPhrase);
        SCOPED_TRACE(plain);
        EXPECT_EQ(file.find_first_of("\r\n"), std::string::npos);
        // Ten characters carry 60 of the marker's 64 bits; the eleventh already mixes in bits of
        // the salt.
        EXPECT_EQ(file.rfind("U2FsdGVkX1", 0), 0u);  // "Salted__"
        EXPECT_EQ(opensslDecrypt(file, kPhrase), plain);
        // A wrong key can by chance leave valid padding, so the result need not be empty, just
        // different.
        EXPECT_NE(opensslDecrypt(file, "6543210987654321"), plain);
    }
    // Without a given salt, equal texts must still encrypt differently.
    EXPECT_NE(encryptConfigFile("same", kPhrase), encryptConfigFile("same", kPhrase));
}

}  // namespace
}  // namespace broker
