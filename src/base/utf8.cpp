/*
 * Decodes and checks UTF-8; isValidUtf8 walks the text with nextCodePoint, so both agree on what
 * is well formed.
 */
#include "base/utf8.h"

#include <cstdint>

namespace fc {

std::optional<char32_t> nextCodePoint(std::string_view s, std::size_t& at) {
    const auto c = static_cast<unsigned char>(s[at]);
    if (c < 0x80) {
        ++at;
        return c;
    }
    std::size_t len;
    std::uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        // A continuation byte (10xxxxxx) or a byte from 0xF8 up can't start a sequence.
        return std::nullopt;
    }
    if (s.size() - at < len) return std::nullopt;
    for (std::size_t k = 1; k < len; ++k) {
        const auto d = static_cast<unsigned char>(s[at + k]);
        if ((d & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms show only after decoding: C0 80 yields 0, which fits in one byte.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    at += len;
    return static_cast<char32_t>(cp);
}

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
        } else if (!nextCodePoint(s, i)) {
            return false;
        }
    }
    return true;
}

}  // namespace fc
