// The remote configuration file as the launch screen reads it: with a pass phrase, Base64
// undone when it is Base64 and the salted AES file decrypted; without one, plain JSON; then the
// broker list decoded into AppConfig records and each turned into a picker entry.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "net/launch_configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fc;
    fuzz::ByteReader in(data, size);
    // The seeds are encrypted with this phrase, so that mutations reach the decoded list.
    const std::string_view passPhrase = in.boolean() ? "fuzz" : "";
    const std::string_view body = in.rest();
    auto list = decodeConfigurationFile(body, passPhrase);
    if (list) {
        for (const auto& config : *list) {
            auto company = CompanyModel::fromConfig(config);
            (void)company.pinyin();
        }
    }
    return 0;
}
