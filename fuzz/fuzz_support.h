#pragma once

// Helpers shared by the fuzz targets: reading typed values off the input bytes, and a scratch
// folder for targets whose decoder reads files.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "base/json_codec.h"

namespace fc::fuzz {

// Takes values off the front of the input; once the bytes run out every value is zero or empty.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

    std::uint8_t byte() {
        if (bytes_.empty()) return 0;
        const std::uint8_t b = bytes_.front();
        bytes_ = bytes_.subspan(1);
        return b;
    }
    bool boolean() { return (byte() & 1) != 0; }
    std::int64_t int64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = v << 8 | byte();
        std::int64_t out;
        std::memcpy(&out, &v, sizeof out);
        return out;
    }
    double real() {
        const std::int64_t bits = int64();
        double out;
        std::memcpy(&out, &bits, sizeof out);
        return out;
    }
    // Up to `max` bytes, ending early at a line feed (which is taken but not returned).
    std::string line(std::size_t max = 256) {
        std::string out;
        while (!bytes_.empty() && out.size() < max) {
            const char c = static_cast<char>(byte());
            if (c == '\n') break;
            out += c;
        }
        return out;
    }
    std::string_view rest() {
        std::string_view out(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
        bytes_ = {};
        return out;
    }
    bool empty() const { return bytes_.empty(); }

private:
    std::span<const std::uint8_t> bytes_;
};

// An empty folder of this process, emptied again on every call; removed at exit.
const std::filesystem::path& scratchDir();

// Whether `name` can be a file name inside scratchDir(): one component, no NUL, not "." or "..".
bool isPlainFileName(std::string_view name);

void writeFile(const std::filesystem::path& path, std::string_view bytes);

// A record that was read must survive being written and read again: its JSON text (when JSON can
// carry its numbers) parses and decodes as the same type. Values are not compared: a double may
// differ in its last bits after a round trip through text.
template <class T>
void checkRoundTrip(const T& record) {
    auto text = json::serialize(json::encode(record));
    if (!text) return;
    auto value = json::parse(*text);
    if (!value || !json::decode<T>(*value)) __builtin_trap();
}

}  // namespace fc::fuzz
