#pragma once

// Bytes as hexadecimal text, and percent-encoding: the one encoder behind the HTTP query, the
// trade log's folder names and the data values of the user defaults.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class HexCase { upper, lower };

// Appends the two hexadecimal digits of `byte`.
inline void appendHex(std::string& out, std::uint8_t byte, HexCase letters = HexCase::upper) {
    const char* digits = letters == HexCase::upper ? "0123456789ABCDEF" : "0123456789abcdef";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

// Two digits per byte: {0x0a, 0xff} -> "0aff" (lower case) or "0AFF".
std::string hexText(std::span<const std::uint8_t> bytes, HexCase letters);
// The bytes of a hexadecimal text (either case); nothing for an odd length or another character.
std::optional<std::vector<std::uint8_t>> bytesFromHex(std::string_view hex);

// The text with every byte for which `escape(byte, index)` holds written as "%XX" (upper case).
template <class Escape>
std::string percentEncoded(std::string_view text, const Escape& escape) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if (escape(byte, i)) {
            out += '%';
            appendHex(out, byte);
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace platform
