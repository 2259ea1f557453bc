#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace fc {

// The code point that starts at byte `at` of `text`, moving `at` past it; nothing (and `at` kept)
// when the bytes there are no well-formed UTF-8 (an overlong form, a surrogate, a value past
// U+10FFFF or a cut sequence). `at` must be inside the text.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view text);

}  // namespace fc
