/*
 * Draws a row of digits into a grey pixel buffer and packs the buffer as a PNG, optionally wrapped
 * as a data URI. One generator, started from the seed, supplies the background, the vertical shift
 * of each digit and the ink shades in turn, so the same code and seed give the same pixels, and
 * changing the order of the draws changes the picture.
 */
#include "broker/captcha.h"

#include <zlib.h>

#include <vector>

#include "base/base64.h"

namespace broker {

namespace {

constexpr std::uint8_t kGlyphs[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
};

constexpr int kScale = 4;
// Five columns of dots and one blank column between digits, 24 pixels in all. Four digits give an
// image 4 * 24 + 2 * 8 = 112 pixels wide.
constexpr int kCell = 6 * kScale;
constexpr int kMargin = 8;
constexpr int kHeight = 7 * kScale + 2 * kMargin;

void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xFF));
}

// The length counts the data alone, while the checksum covers the type and the data, which is why
// the two are joined before crc32 runs.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, std::uint32_t(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    put32(out,
          std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

}  // namespace

const std::uint8_t* digitGlyph(char digit) {
    if (digit < '0' || digit > '9') return nullptr;
    return kGlyphs[digit - '0'];
}

std::string captchaPng(std::string_view code, std::uint64_t noiseSeed) {
    const int width = int(code.size()) * kCell + 2 * kMargin;
    std::vector<std::uint8_t> pixels(std::size_t(width * kHeight), 0xF0);
    // Xorshift never leaves a state of zero, so the lowest bit is forced on. Seeds 6 and 7
    // therefore give the same noise.
    std::uint64_t state = noiseSeed | 1;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (auto& p : pixels) p = std::uint8_t(0xD8 + next() % 0x28);
    for (std::size_t i = 0; i < code.size(); ++i) {
        const std::uint8_t* glyph = digitGlyph(code[i]);
        // A character that is not a digit leaves its cell blank but still takes up its width.
        if (!glyph) continue;
        const int x0 = kMargin + int(i) * kCell;
        // Shifts the digit by -2 to 2 pixels, so its top lies between 6 and 10 and its 28 rows
        // stay within the 44 of the image.
        const int y0 = kMargin + int(next() % 5) - 2;
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                if (!(glyph[row] & (0x10 >> col))) continue;
                for (int dy = 0; dy < kScale; ++dy) {
                    for (int dx = 0; dx < kScale; ++dx) {
                        const int x = x0 + col * kScale + dx;
                        const int y = y0 + row * kScale + dy;
                        if (x >= 0 && x < width && y >= 0 && y < kHeight)
                            pixels[std::size_t(y * width + x)] = std::uint8_t(0x20 + next() % 0x20);
                    }
                }
            }
        }
    }
    std::string raw;
    for (int y = 0; y < kHeight; ++y) {
        raw.push_back(0);  // no filter
        raw.append(reinterpret_cast<const char*>(&pixels[std::size_t(y * width)]),
                   std::size_t(width));
    }
    // Starts with the worst-case size; compress2 then sets size to the bytes really written, and
    // the resize drops the rest.
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
              reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 6);
    packed.resize(size);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put32(header, std::uint32_t(width));
    put32(header, std::uint32_t(kHeight));
    // The explicit length is needed because the text contains zero bytes, at which the string
    // would otherwise end.
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

std::string captchaDataUri(std::string_view code, std::uint64_t noiseSeed) {
    return "data:image/png;base64," + fc::base64Encode(captchaPng(code, noiseSeed));
}

}  // namespace broker
