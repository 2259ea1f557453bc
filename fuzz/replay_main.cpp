// Replays inputs through the fuzz targets' entry functions in the normal (gcc, sanitizer) build:
// `fuzz_replay <target> <folder or file>...` runs every file found, so that the seed corpus and
// every input that once failed keep passing. Fails when the target is unknown or no input was
// found; a fault shows as the sanitizer's report and a failed exit.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#define FC_FUZZ_ENTRY(name) \
    extern "C" int fcFuzz_##name(const std::uint8_t* data, std::size_t size);
#include "fuzz_entries.inc"
#undef FC_FUZZ_ENTRY

namespace {

namespace fs = std::filesystem;

using Entry = int (*)(const std::uint8_t*, std::size_t);

struct Target {
    std::string_view name;
    Entry entry;
};

constexpr Target kTargets[] = {
#define FC_FUZZ_ENTRY(name) {#name, &fcFuzz_##name},
#include "fuzz_entries.inc"
#undef FC_FUZZ_ENTRY
};

std::vector<fs::path> inputsIn(const fs::path& where) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (fs::is_regular_file(where, ec)) return {where};
    for (fs::recursive_directory_iterator it(where, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().filename() != ".gitkeep")
            out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <target> <folder or file>...\n", argv[0]);
        return 2;
    }
    const std::string_view name = argv[1];
    const auto* target = std::find_if(std::begin(kTargets), std::end(kTargets),
                                      [&](const Target& t) { return t.name == name; });
    if (target == std::end(kTargets)) {
        std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
        return 2;
    }
    std::size_t replayed = 0;
    for (int i = 2; i < argc; ++i) {
        for (const auto& path : inputsIn(argv[i])) {
            std::ifstream in(path, std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                                  std::istreambuf_iterator<char>()};
            std::printf("%s\n", path.c_str());
            std::fflush(stdout);
            target->entry(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    std::printf("%zu inputs replayed through %s\n", replayed, argv[1]);
    return replayed > 0 ? 0 : 1;
}
