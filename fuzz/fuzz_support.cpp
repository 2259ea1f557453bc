/*
 * Gives file-reading fuzz targets one temporary folder per process, made on first use and emptied
 * whenever it is asked for, and writes input bytes into files there.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace fc::fuzz {
namespace {

std::filesystem::path makeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fc_fuzz_XXXXXX").string();
    // mkdtemp replaces the X's in `pattern` itself, so the string returned below is the real
    // folder name.
    if (!::mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(scratchDir(), ec);
    });
    return pattern;
}

}  // namespace

const std::filesystem::path& scratchDir() {
    static const std::filesystem::path root = makeRoot();
    // Errors go into `ec` instead of being thrown, so an entry that cannot be removed stays
    // without a report.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
        std::filesystem::remove_all(entry.path(), ec);
    }
    return root;
}

bool isPlainFileName(std::string_view name) {
    return !name.empty() && name.size() <= 200 && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    // Opening truncates an existing file, so shorter bytes leave no old tail.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fc::fuzz
