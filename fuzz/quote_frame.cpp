// A market frame as the market socket reads it: Base64 text of JSON read into an RspMessage,
// then written back as JSON and read again; Base64 is checked against its encoder both ways.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/base64.h"
#include "base/json_codec.h"
#include "fuzz_support.h"
#include "intl/text.h"
#include "model/quote.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fc;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The decoder takes exactly what the encoder writes.
    std::string decoded;
    if (base64DecodeToString(base64Encode(text)) != text) __builtin_trap();
    if (!base64DecodeInto(text, decoded)) return 0;
    if (base64Encode(decoded) != text) __builtin_trap();
    if (!isValidUtf8(decoded)) return 0;
    auto value = json::parse(decoded);
    if (!value) return 0;
    auto message = json::decode<RspMessage>(*value);
    if (!message) return 0;
    (void)message->data.timeOfDay();
    (void)dealKindText(message->data.mk);
    fuzz::checkRoundTrip(*message);
    return 0;
}
