#pragma once

#include <filesystem>

namespace platform {

// The app's folders, all under one root: "Library" (database, preferences), "Library/Caches"
// (logs, trade logs, caches), "Documents" and "tmp". The root is $FC_HOME when set, else
// ~/.local/share/<bundle identifier>; tests point it at a temporary folder with `setRoot`. Each
// folder is made on first use, readable by the user only (0700).
class AppFolders {
public:
    static std::filesystem::path root();
    static void setRoot(std::filesystem::path root);

    static std::filesystem::path library();
    static std::filesystem::path caches();
    static std::filesystem::path preferences();
    static std::filesystem::path documents();
    static std::filesystem::path tmp();
};

}  // namespace platform
