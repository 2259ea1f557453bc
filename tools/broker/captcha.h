#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace broker {

// A grey-scale PNG image of the digits of `code` drawn with a small built-in bitmap font, with a
// little noise drawn from `noiseSeed`; the bytes of the file.
std::string captchaPng(std::string_view code, std::uint64_t noiseSeed);

// The same as a data URI: "data:image/png;base64,...".
std::string captchaDataUri(std::string_view code, std::uint64_t noiseSeed);

// The digits of a 5×7 glyph, row by row, the low five bits of each row (bit 4 leftmost).
const std::uint8_t* digitGlyph(char digit);

}  // namespace broker
