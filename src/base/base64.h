#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

// Strict Base64 of RFC 4648 with the standard alphabet (A-Z a-z 0-9 + /) and padding, as the
// servers write every REST body and WebSocket frame.
//
// The decoder accepts exactly the texts the encoder can write and refuses everything else:
// a length that is not a multiple of 4, any character outside the alphabet (white space and line
// breaks included), a missing "=" padding, "=" anywhere but in the last one or two places, and
// non-zero unused bits before the padding ("QR==" for "QQ==": RFC 4648 section 3.5 lets a decoder
// refuse these, and no standard encoder writes them). The empty text decodes to no bytes.

std::string base64Encode(std::span<const std::uint8_t> bytes);
std::string base64Encode(std::string_view bytes);

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

// Decodes into `out`, replacing its content and reusing its capacity, so that a caller that keeps
// one buffer decodes frame after frame without allocating. False (and `out` emptied) when the text
// is refused.
bool base64DecodeInto(std::string_view text, std::string& out);

// The decoded bytes as a string (the servers' payload is JSON text); nothing when refused.
std::optional<std::string> base64DecodeToString(std::string_view text);

}  // namespace fc
