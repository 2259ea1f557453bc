/*
 * Turns bytes into hexadecimal text and back, refusing malformed text as a whole instead of
 * returning the part read so far.
 */
#include "platform/hex_text.h"

namespace platform {
namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string hexText(std::span<const std::uint8_t> bytes, HexCase letters) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (auto b : bytes) appendHex(out, b, letters);
    return out;
}

std::optional<std::vector<std::uint8_t>> bytesFromHex(std::string_view hex) {
    if (hex.size() % 2) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digitValue(hex[i]), lo = digitValue(hex[i + 1]);
        // digitValue gives -1 for a character that is no digit, which must be caught before the
        // sum; "7f" gives 7 * 16 + 15 = 127.
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return out;
}

}  // namespace platform
