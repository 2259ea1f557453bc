#pragma once

// Scratch files of a benchmark run: a folder of its own under the temporary directory, named
// after the benchmark and the process, removed when the program ends.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace bench {

// The run's scratch folders; each goes, with what it holds, when the program ends.
class ScratchFolders {
public:
    ScratchFolders() = default;
    ScratchFolders(const ScratchFolders&) = delete;
    ScratchFolders& operator=(const ScratchFolders&) = delete;
    ~ScratchFolders() {
        for (const auto& folder : folders_) {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    }

    void add(const std::filesystem::path& folder) {
        if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end()) {
            folders_.push_back(folder);
        }
    }

private:
    std::vector<std::filesystem::path> folders_;
};

// Made at the first scratch folder: it outlasts whatever the run made after it.
inline ScratchFolders& scratchFolders() {
    static ScratchFolders folders;
    return folders;
}

inline std::filesystem::path scratchDir(const std::string& prefix) {
    auto dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
    scratchFolders().add(dir);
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
