#include "broker/identity.h"

#include <unicode/uchar.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/base64.h"
#include "base/utf8.h"

namespace broker {

namespace json = boost::json;

namespace {

// The longest texts kept, in characters.
constexpr std::size_t kMaxRealName = 30;
constexpr std::size_t kMaxBankName = 40;
constexpr std::size_t kMaxBankBranch = 120;
// The largest side of a photo, in pixels: the photos are taken with a phone's camera and sent as
// taken, and a 50-megapixel camera's 8160 x 6144 fits with room to spare.
constexpr std::uint32_t kMaxPhotoSide = 10000;
// The most a PNG's image data may inflate to, for each byte of it as sent. A photograph deflates
// to a third or half of its pixel data; a PNG declaring more is a picture of nearly nothing or a
// bomb, and the check would inflate megabytes for nothing. With a request of 1 MiB at most, the
// photos of one request inflate to 8 MiB at most.
constexpr std::uint64_t kMaxPngInflation = 10;

// A character that has no place in a short text meant for people: controls, format characters
// (the bidirectional ones, zero-width spaces, the byte-order mark), other characters shown as
// nothing (Hangul fillers, variation selectors), private-use characters, noncharacters and line
// or paragraph separators.
bool unfitCharacter(char32_t c) {
    switch (u_charType(UChar32(c))) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_PRIVATE_USE_CHAR:
        case U_SURROGATE:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
            return true;
        default:
            break;
    }
    return u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
           u_hasBinaryProperty(UChar32(c), UCHAR_NONCHARACTER_CODE_POINT);
}

// A character that shows something of its own: a letter, digit, punctuation or symbol (not a
// blank, not a combining mark alone). Code points of the ideographic planes that this library
// does not know yet count too, as later ideographs are assigned there. Symbols drawn as nothing
// or as a stand-in (the blank braille pattern, the object replacement and replacement
// characters) show nothing of a name.
bool visibleCharacter(char32_t c) {
    if (c == 0x2800 || c == 0xFFFC || c == 0xFFFD) return false;
    const auto type = u_charType(UChar32(c));
    if (type == U_UNASSIGNED) return c >= 0x20000 && c <= 0x3FFFF;
    return (U_MASK(type) & (U_GC_L_MASK | U_GC_N_MASK | U_GC_P_MASK | U_GC_S_MASK)) != 0;
}

// The text under `key` as it is kept, trimmed of blanks, when it is a string of 1 to `maxChars`
// characters meant for people: valid UTF-8, no unfit character, at least one visible one.
std::optional<std::string> plainText(const json::object& body, std::string_view key,
                                     std::size_t maxChars) {
    const auto* v = body.if_contains(key);
    if (!v || !v->is_string()) return std::nullopt;
    const std::string_view text = v->get_string();
    std::size_t chars = 0, first = text.size(), last = 0;
    bool visible = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const auto c = fc::nextCodePoint(text, i);
        if (!c || unfitCharacter(*c)) return std::nullopt;
        if (u_isUWhiteSpace(UChar32(*c))) continue;
        if (first == text.size()) first = start;
        last = i;
        visible = visible || visibleCharacter(*c);
    }
    if (!visible) return std::nullopt;
    const std::string_view trimmed = text.substr(first, last - first);
    for (std::size_t i = 0; i < trimmed.size(); ++chars) fc::nextCodePoint(trimmed, i);
    if (chars > maxChars) return std::nullopt;
    return std::string(trimmed);
}

// Whether digits 7 to 14 of an ID-card number are a date in the Gregorian calendar from 1900
// (no one alive was born before) up to `today`.
bool isBirthDate(std::string_view digits, std::chrono::year_month_day today) {
    auto number = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (digits[i] - '0');
        return v;
    };
    const std::chrono::year_month_day born{std::chrono::year(number(6, 4)),
                                           std::chrono::month(unsigned(number(10, 2))),
                                           std::chrono::day(unsigned(number(12, 2)))};
    return born.ok() && born.year() >= std::chrono::year(1900) && born <= today;
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint32_t bigEndian16(const unsigned char* p) {
    return std::uint32_t(p[0]) << 8 | p[1];
}

// Bytes of the filtered image data of a PNG: a filter byte and the packed pixels of each row,
// pass by pass when interlaced.
std::uint64_t pngDataSize(std::uint64_t width, std::uint64_t height, std::uint64_t bitsPerPixel,
                          bool interlaced) {
    auto rows = [&](std::uint64_t w, std::uint64_t h) -> std::uint64_t {
        return w == 0 || h == 0 ? 0 : h * (1 + (w * bitsPerPixel + 7) / 8);
    };
    if (!interlaced) return rows(width, height);
    static constexpr std::uint64_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8},
                                                    {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2},
                                                    {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const auto& [x0, y0, dx, dy] : kPasses) {
        const std::uint64_t w = width > std::uint64_t(x0) ? (width - x0 + dx - 1) / dx : 0;
        const std::uint64_t h = height > std::uint64_t(y0) ? (height - y0 + dy - 1) / dy : 0;
        total += rows(w, h);
    }
    return total;
}

// The bytes of the image data chunks of a PNG before its end chunk, as far as its chunks are in
// bounds: the most its compressed stream may use.
std::uint64_t pngImageDataBytes(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::uint64_t total = 0;
    for (std::size_t at = 8; bytes.size() >= 12 && at <= bytes.size() - 12;) {
        const std::uint32_t length = bigEndian32(p + at);
        if (length > bytes.size() - at - 12) break;
        const std::string_view type = bytes.substr(at + 4, 4);
        if (type == "IEND") break;
        if (type == "IDAT") total += length;
        at += std::size_t(length) + 12;
    }
    return total;
}

}  // namespace

// A whole PNG: its chunks with their checksums, a valid header, a palette where one is needed,
// and image data that inflates to exactly the rows the header describes. Inflating stops as soon
// as the data pass that size.
bool isPng(std::string_view bytes, std::uint64_t* inflatedBytes) {
    if (inflatedBytes) *inflatedBytes = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 8 || bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1A\n", 8)) return false;
    std::uint32_t width = 0, height = 0, bitsPerPixel = 0;
    bool interlaced = false, palette = false, needsPalette = false, ended = false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    std::array<unsigned char, 1 << 16> out;
    std::uint64_t inflated = 0, declared = 0;
    bool streamEnd = false, ok = true;
    std::size_t at = 8;
    for (int index = 0; ok && !ended; ++index) {
        if (size - at < 12) {
            ok = false;
            break;
        }
        const std::uint32_t length = bigEndian32(p + at);
        if (length > size - at - 12) {
            ok = false;
            break;
        }
        const std::string_view type(bytes.data() + at + 4, 4);
        const unsigned char* data = p + at + 8;
        const uLong crc = crc32(crc32(0, nullptr, 0), p + at + 4, uInt(length + 4));
        if (crc != bigEndian32(data + length) || (index == 0) != (type == "IHDR")) {
            ok = false;
            break;
        }
        if (type == "IHDR") {
            if (length != 13) {
                ok = false;
                break;
            }
            width = bigEndian32(data);
            height = bigEndian32(data + 4);
            const unsigned depth = data[8], colour = data[9];
            static constexpr unsigned kChannels[] = {1, 0, 3, 1, 2, 0, 4};
            const bool depthFits =
                colour == 0 ? (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)
                : colour == 3
                    ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                    : (colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16);
            if (width == 0 || height == 0 || width > kMaxPhotoSide || height > kMaxPhotoSide ||
                !depthFits || data[10] != 0 || data[11] != 0 || data[12] > 1) {
                ok = false;
                break;
            }
            bitsPerPixel = depth * kChannels[colour];
            interlaced = data[12] == 1;
            needsPalette = colour == 3;
            declared = pngDataSize(width, height, bitsPerPixel, interlaced);
            if (declared > kMaxPngInflation * pngImageDataBytes(bytes)) {
                ok = false;
                break;
            }
        } else if (type == "PLTE") {
            palette = length > 0 && length % 3 == 0 && length <= 768;
        } else if (type == "IDAT") {
            if (needsPalette && !palette) {
                ok = false;
                break;
            }
            z.next_in = const_cast<unsigned char*>(data);
            z.avail_in = length;
            while (ok && z.avail_in > 0 && !streamEnd) {
                // Room for one byte past the declared size, which is enough to refuse.
                const auto room =
                    uInt(std::min<std::uint64_t>(out.size(), declared - inflated + 1));
                z.next_out = out.data();
                z.avail_out = room;
                const int r = inflate(&z, Z_NO_FLUSH);
                inflated += room - z.avail_out;
                streamEnd = r == Z_STREAM_END;
                ok = (r == Z_OK || r == Z_STREAM_END) && inflated <= declared;
            }
        } else if (type == "IEND") {
            ended = true;
        }
        at += std::size_t(length) + 12;
    }
    // The bound again, on the image data the compressed stream used: data after its end does
    // not make a picture of nearly nothing more plausible.
    const std::uint64_t used = z.total_in;
    inflateEnd(&z);
    if (inflatedBytes) *inflatedBytes = inflated;
    return ok && ended && streamEnd && inflated == declared && declared <= kMaxPngInflation * used;
}

// A whole JPEG: its segments in bounds, a frame header with a size and its components, tables,
// and scans of coded data after it, up to the end marker.
bool isJpeg(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
    bool frame = false, scanned = false, huffman = false, quantised = false;
    std::size_t at = 2;
    while (at < size) {
        if (p[at] != 0xFF) return false;
        while (at < size && p[at] == 0xFF) ++at;
        if (at >= size) return false;
        const unsigned marker = p[at++];
        if (marker == 0xD9) return frame && scanned && quantised;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD8 || marker == 0x00 || size - at < 2) return false;
        const std::size_t length = bigEndian16(p + at);
        if (length < 2 || length > size - at) return false;
        const unsigned char* s = p + at + 2;
        const std::size_t n = length - 2;
        const bool isFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            if (frame || n < 6) return false;
            const unsigned precision = s[0], components = s[5];
            const std::uint32_t height = bigEndian16(s + 1), width = bigEndian16(s + 3);
            if ((precision != 8 && precision != 12) || height == 0 || width == 0 ||
                height > kMaxPhotoSide || width > kMaxPhotoSide || components < 1 ||
                components > 4 || n != 6 + 3 * std::size_t(components))
                return false;
            for (unsigned c = 0; c < components; ++c) {
                const unsigned h = s[7 + 3 * c] >> 4, v = s[7 + 3 * c] & 15;
                if (h < 1 || h > 4 || v < 1 || v > 4 || s[8 + 3 * c] > 3) return false;
            }
            // Arithmetic coding needs no Huffman tables.
            huffman = huffman || (marker >= 0xC9);
            frame = true;
        } else if (marker == 0xC4) {
            huffman = n >= 17;
        } else if (marker == 0xDB) {
            quantised = n >= 65;
        } else if (marker == 0xDA) {
            if (!frame || !huffman || n < 6 || s[0] < 1 || s[0] > 4 ||
                n != 4 + 2 * std::size_t(s[0]))
                return false;
            // The coded data runs to the next marker that is no restart and no stuffed zero.
            std::size_t end = at + length;
            const std::size_t start = end;
            while (end + 1 < size &&
                   !(p[end] == 0xFF && p[end + 1] != 0 && (p[end + 1] < 0xD0 || p[end + 1] > 0xD7)))
                ++end;
            if (end + 1 >= size || end == start) return false;
            scanned = true;
            at = end;
            continue;
        }
        at += length;
    }
    return false;
}

bool isIdCardNumber(std::string_view text, std::chrono::year_month_day today) {
    static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr char kCheck[] = "10X98765432";
    if (text.size() != 18) return false;
    int sum = 0;
    for (std::size_t i = 0; i < 17; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        sum += (text[i] - '0') * kWeights[i];
    }
    const char check = text[17] == 'x' ? 'X' : text[17];
    // Every region's code starts with its province, from 11 up.
    return check == kCheck[sum % 11] && text.substr(0, 2) >= "11" && isBirthDate(text, today);
}

bool isPhotoDataUri(std::string_view uri) {
    constexpr std::string_view jpeg = "data:image/jpeg;base64,", png = "data:image/png;base64,";
    const bool isJpegUri = uri.starts_with(jpeg);
    if (!isJpegUri && !uri.starts_with(png)) return false;
    const auto bytes = fc::base64DecodeToString(uri.substr(isJpegUri ? jpeg.size() : png.size()));
    if (!bytes) return false;
    return isJpegUri ? isJpeg(*bytes) : isPng(*bytes);
}

std::optional<std::string> realNameRefusal(const json::object& body,
                                           std::chrono::year_month_day today) {
    if (!plainText(body, "realName", kMaxRealName)) return "真实姓名无效";
    const auto* id = body.if_contains("idCard");
    if (!id || !id->is_string() || !isIdCardNumber(id->get_string(), today)) return "身份信息无效";
    for (const char* key : {"idCardFrontFile", "idCardBackFile"}) {
        const auto* photo = body.if_contains(key);
        if (!photo || !photo->is_string() || !isPhotoDataUri(photo->get_string()))
            return "身份证照片无效";
    }
    return std::nullopt;
}

std::optional<std::string> bankCardRefusal(const json::object& body) {
    const auto* card = body.if_contains("bankCard");
    const std::string_view number =
        card && card->is_string() ? std::string_view(card->get_string()) : std::string_view();
    if (number.size() < 12 || number.size() > 19 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "银行卡信息无效";
    if (!plainText(body, "bankName", kMaxBankName)) return "所属银行无效";
    if (!plainText(body, "bankBranch", kMaxBankBranch)) return "开户支行无效";
    return std::nullopt;
}

std::string keptText(const json::object& body, std::string_view key) {
    const std::size_t longest = std::max({kMaxRealName, kMaxBankName, kMaxBankBranch});
    return plainText(body, key, longest).value_or(std::string());
}

}  // namespace broker
