#pragma once

#include <filesystem>

namespace fc::testing {

// A fresh folder that is removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Points the app's folders at a fresh temporary root for the life of the object and drops the
// standard user defaults, so each test starts from an empty app; the previous root comes back
// with the object's end.
class FreshAppFolders {
public:
    FreshAppFolders();
    ~FreshAppFolders();
    const std::filesystem::path& root() const { return dir_.path(); }

private:
    std::filesystem::path previousRoot_;
    TempDir dir_;
};

}  // namespace fc::testing
