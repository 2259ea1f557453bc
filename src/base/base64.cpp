#include "base/base64.h"

#include <array>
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
    out.resize(n / 4 * 3 - padding);
    auto* o = reinterpret_cast<unsigned char*>(out.data());

    // Every full quantum but the last: four alphabet characters, three bytes. Each quantum is
    // stored as four bytes, the fourth overwritten by the next quantum's first (the last quantum,
    // decoded below, writes at least one byte).
    const std::size_t fullEnd = n - 4;
    std::uint32_t bad = 0;
    for (std::size_t i = 0; i < fullEnd; i += 4) {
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
