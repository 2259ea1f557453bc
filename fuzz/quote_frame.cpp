// A market frame as the market socket reads it: Base64 text of JSON read into an RspMessage,
// then written back as JSON and read again; Base64 is checked against its encoder both ways, and
// the socket's reader against parsing then decoding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/base64.h"
#include "base/json_codec.h"
#include "base/json_reader.h"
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
    auto message = value ? json::decode<RspMessage>(*value) : Result<RspMessage>(value.error());
    // The reader gives the same record or the same error, afresh and again with the keys' places
    // remembered.
    json::Reader reader;
    for (int pass = 0; pass < 2; ++pass) {
        RspMessage read;
        auto byReader = reader.read(decoded, read);
        if (byReader.has_value() != message.has_value()) __builtin_trap();
        if (!message && !(byReader.error() == message.error())) __builtin_trap();
        if (message && json::encode(read) != json::encode(*message)) __builtin_trap();
    }
    if (!message) return 0;
    (void)message->data.timeOfDay();
    (void)dealKindText(message->data.mk);
    fuzz::checkRoundTrip(*message);
    return 0;
}
