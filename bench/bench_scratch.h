#pragma once

// Scratch files of a benchmark run: a folder of its own under the temporary directory, named
// after the benchmark and the process.

#include <unistd.h>

#include <filesystem>
#include <string>

namespace bench {

inline std::filesystem::path scratchDir(const std::string& prefix) {
    auto dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// `name` in the run's folder, removed if an earlier use left it.
inline std::filesystem::path scratchFile(const std::string& prefix, const char* name) {
    auto path = scratchDir(prefix) / name;
    std::filesystem::remove(path);
    return path;
}

}  // namespace bench
