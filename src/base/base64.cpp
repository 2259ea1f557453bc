#include "base/base64.h"

#include <array>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cstring>

namespace fc {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& v : table) v = kInvalid;
    for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr std::array<std::uint8_t, 256> kDecode = makeDecodeTable();

// The six bits of a character at its place in a big-endian 32-bit word of one quantum: the
// quantum's three bytes are the word's top three; the low byte flags a character outside the
// alphabet.
constexpr std::array<std::uint32_t, 256> makeQuantumTable(int shift) {
    std::array<std::uint32_t, 256> table{};
    for (std::size_t c = 0; c < 256; ++c) {
        table[c] = kDecode[c] == kInvalid ? 0xFFu : std::uint32_t{kDecode[c]} << shift;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kQuantum0 = makeQuantumTable(26);
constexpr std::array<std::uint32_t, 256> kQuantum1 = makeQuantumTable(20);
constexpr std::array<std::uint32_t, 256> kQuantum2 = makeQuantumTable(14);
constexpr std::array<std::uint32_t, 256> kQuantum3 = makeQuantumTable(8);

template <class Out>
void encodeInto(const std::uint8_t* in, std::size_t n, Out& out) {
    out.resize((n + 2) / 3 * 4);
    char* o = out.data();
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const std::uint32_t v =
            (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = kAlphabet[v & 63];
    }
    if (n - i == 1) {
        const std::uint32_t v = std::uint32_t{in[i]} << 16;
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = '=';
        *o++ = '=';
    } else if (n - i == 2) {
        const std::uint32_t v = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8);
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = '=';
    }
}

#if defined(__x86_64__)
// 32 characters at a time with AVX2 (the method of Muła and Lemire): each character's class is
// looked up by its two nibbles at once, which refuses any character outside the alphabet ("="
// included), then the six-bit values are packed into 24 bytes. Writes 32 bytes at `o`; false
// when a character is refused.
__attribute__((target("avx2"))) bool decodeBlockAvx2(const unsigned char* in, unsigned char* o) {
    const __m256i text = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i lowLut =
        _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A,
                         0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                         0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i highLut =
        _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10,
                         0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
                         0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    // What to add to each class to get its six-bit values: "/" (16), "+" (19), digits (4),
    // upper-case (-65) and lower-case (-71) letters.
    const __m256i rollLut =
        _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4,
                         -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i slashes = _mm256_set1_epi8(0x2F);
    const __m256i highNibbles = _mm256_and_si256(_mm256_srli_epi32(text, 4), slashes);
    const __m256i lowNibbles = _mm256_and_si256(text, slashes);
    const __m256i low = _mm256_shuffle_epi8(lowLut, lowNibbles);
    const __m256i high = _mm256_shuffle_epi8(highLut, highNibbles);
    if (!_mm256_testz_si256(low, high)) return false;
    const __m256i isSlash = _mm256_cmpeq_epi8(text, slashes);
    const __m256i roll = _mm256_shuffle_epi8(rollLut, _mm256_add_epi8(isSlash, highNibbles));
    const __m256i values = _mm256_add_epi8(text, roll);
    // Four six-bit values into three bytes, in each 32-bit lane, then the lanes' bytes together.
    const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi32(0x01400140));
    const __m256i words = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
    const __m256i bytes = _mm256_shuffle_epi8(
        words, _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6,
                                5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
    const __m256i packed =
        _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), packed);
    return true;
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Decodes into `out` (a byte buffer of any char-like element type); false when refused.
template <class Buffer>
bool decodeInto(std::string_view text, Buffer& out) {
    const std::size_t n = text.size();
    if (n % 4 != 0) return false;
    if (n == 0) {
        out.clear();
        return true;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t padding = in[n - 1] != '=' ? 0 : (in[n - 2] != '=' ? 1 : 2);
    const std::size_t size = n / 4 * 3 - padding;
    out.resize(size);
    auto* o = reinterpret_cast<unsigned char*>(out.data());

    // Every full quantum but the last: four alphabet characters, three bytes.
    const std::size_t fullEnd = n - 4;
    std::size_t i = 0;
#if defined(__x86_64__)
    // 32 characters give 24 bytes; the block writes 32, within what the rest of the text fills.
    if (hasAvx2()) {
        for (; i + 32 <= fullEnd && i / 4 * 3 + 32 <= size; i += 32, o += 24) {
            if (!decodeBlockAvx2(in + i, o)) return false;
        }
    }
#endif
    // Each quantum is stored as four bytes, the fourth overwritten by the next quantum's first
    // (the last quantum, decoded below, writes at least one byte).
    std::uint32_t bad = 0;
    for (; i < fullEnd; i += 4) {
        const std::uint32_t word =
            kQuantum0[in[i]] | kQuantum1[in[i + 1]] | kQuantum2[in[i + 2]] | kQuantum3[in[i + 3]];
        bad |= word;
        const unsigned char bytes[4] = {
            static_cast<unsigned char>(word >> 24), static_cast<unsigned char>(word >> 16),
            static_cast<unsigned char>(word >> 8), static_cast<unsigned char>(word)};
        std::memcpy(o, bytes, 4);
        o += 3;
    }
    if (bad & 0xFF) return false;

    // The last quantum, with its padding.
    const unsigned char* q = in + fullEnd;
    const std::uint32_t a = kDecode[q[0]], b = kDecode[q[1]];
    const std::uint32_t c = padding == 2 ? 0 : kDecode[q[2]];
    const std::uint32_t d = padding >= 1 ? 0 : kDecode[q[3]];
    if ((a | b | c | d) & 0x80) return false;
    const std::uint32_t v = (a << 18) | (b << 12) | (c << 6) | d;
    if (padding == 2 && (v & 0xFFFF) != 0) return false;  // unused bits must be zero
    if (padding == 1 && (v & 0xFF) != 0) return false;
    o[0] = static_cast<unsigned char>(v >> 16);
    if (padding < 2) o[1] = static_cast<unsigned char>(v >> 8);
    if (padding < 1) o[2] = static_cast<unsigned char>(v);
    return true;
}

}  // namespace

std::string base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    encodeInto(bytes.data(), bytes.size(), out);
    return out;
}

std::string base64Encode(std::string_view bytes) {
    std::string out;
    encodeInto(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out);
    return out;
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    std::vector<std::uint8_t> out;
    if (!decodeInto(text, out)) return std::nullopt;
    return out;
}

bool base64DecodeInto(std::string_view text, std::string& out) {
    if (decodeInto(text, out)) return true;
    out.clear();
    return false;
}

std::optional<std::string> base64DecodeToString(std::string_view text) {
    std::string out;
    if (!decodeInto(text, out)) return std::nullopt;
    return out;
}

}  // namespace fc
