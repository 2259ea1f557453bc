/*
 * Turns a captcha picture back into its digits by unpacking the PNG and comparing pixels with the
 * glyphs of digitGlyph(). The data URI is decoded, its chunks are walked and checked, and the
 * joined image data is inflated to rows of one-byte pixels. Each cell is then tried against every
 * digit at every allowed shift, and the first full match wins.
 */
#include "support/captcha_reader.h"

#include <zlib.h>

#include "base/base64.h"
#include "broker/captcha.h"

namespace broker::testing {

// The captcha's code is drawn by the engine; the tests learn it by reading the picture back.
std::string readCaptcha(const std::string& dataUri) {
    const std::string prefix = "data:image/png;base64,";
    if (dataUri.rfind(prefix, 0) != 0) return {};
    const auto decoded = fc::base64DecodeToString(dataUri.substr(prefix.size()));
    if (!decoded) return {};
    const std::string& png = *decoded;
    if (png.substr(0, 8) != std::string("\x89PNG\r\n\x1a\n", 8)) return {};
    // PNG numbers are big-endian; the cast to unsigned char keeps bytes from 0x80 up from being
    // sign-extended.
    auto be32 = [&](std::size_t at) {
        return std::uint32_t(static_cast<unsigned char>(png[at])) << 24 |
               std::uint32_t(static_cast<unsigned char>(png[at + 1])) << 16 |
               std::uint32_t(static_cast<unsigned char>(png[at + 2])) << 8 |
               std::uint32_t(static_cast<unsigned char>(png[at + 3]));
    };
    std::size_t at = 8;
    std::uint32_t width = 0, height = 0;
    std::string packed;
    // A chunk takes 12 bytes besides its body: length, type and CRC. The CRC covers type and body
    // but not the length.
    while (at + 12 <= png.size()) {
        const std::uint32_t len = be32(at);
        const std::string type = png.substr(at + 4, 4);
        const std::string body = png.substr(at + 8, len);
        const std::string typed = png.substr(at + 4, len + 4);
        if (be32(at + 8 + len) !=
            crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size())))
            return {};
        if (type == "IHDR") {
            width = be32(at + 8);
            height = be32(at + 12);
        }
        if (type == "IDAT") packed += body;
        at += 12 + len;
    }
    // Each row has a filter byte before its pixels, so 108 by 44 pixels unpack to 44 * 109 = 4796
    // bytes.
    std::string raw(std::size_t(height) * (width + 1), '\0');
    uLongf size = uLongf(raw.size());
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                   reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())) != Z_OK ||
        size != raw.size())
        return {};
    auto dark = [&](std::uint32_t x, std::uint32_t y) {
        return static_cast<unsigned char>(raw[std::size_t(y) * (width + 1) + 1 + x]) < 0x80;
    };
    // Glyphs are 5×7 cells of 4 pixels, 24 pixels apart after an 8-pixel margin, shifted by at
    // most two pixels up or down: find each digit whose cells all match.
    std::string code;
    // At width 108 the last cell is 3, as 8 + 72 + 20 = 100 still fits.
    for (std::uint32_t cell = 0; 8 + cell * 24 + 20 <= width - 8; ++cell) {
        char found = '?';
        for (char digit = '0'; digit <= '9' && found == '?'; ++digit) {
            const std::uint8_t* glyph = digitGlyph(digit);
            for (int shift = -2; shift <= 2 && found == '?'; ++shift) {
                bool all = true;
                for (int row = 0; row < 7 && all; ++row) {
                    for (int col = 0; col < 5 && all; ++col) {
                        // Bit 0x10 is the leftmost column; the sample lies one pixel inside the
                        // 4-pixel cell.
                        const bool on = glyph[row] & (0x10 >> col);
                        const auto x = std::uint32_t(8 + int(cell) * 24 + col * 4 + 1);
                        const auto y = std::uint32_t(8 + shift + row * 4 + 1);
                        all = dark(x, y) == on;
                    }
                }
                if (all) found = digit;
            }
        }
        code.push_back(found);
    }
    return code;
}

}  // namespace broker::testing
