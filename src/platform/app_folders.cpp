/*
 * Works out the folders the app stores its data in and creates them on request. The folder methods
 * build on root(), which picks a default root when none is set and remembers it under a mutex.
 */
#include "platform/app_folders.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/bundle.h"
#include "platform/private_files.h"

namespace platform {
namespace {

std::mutex mutex;
std::filesystem::path chosenRoot;

std::filesystem::path defaultRoot() {
    // An empty variable counts as unset, here and below. This path is taken as it stands, without
    // the bundle identifier added.
    if (const char* home = std::getenv("FC_HOME"); home && *home) return home;
    std::filesystem::path base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::temp_directory_path();
    }
    return base / Bundle::bundleIdentifier();
}

std::filesystem::path ensure(std::filesystem::path p) {
    makePrivateFolders(p);
    return p;
}

}  // namespace

std::filesystem::path AppFolders::root() {
    std::lock_guard lock(mutex);
    // An empty path means not yet chosen, so setRoot with an empty path brings the default back at
    // the next call.
    if (chosenRoot.empty()) chosenRoot = defaultRoot();
    return chosenRoot;
}

void AppFolders::setRoot(std::filesystem::path root) {
    std::lock_guard lock(mutex);
    chosenRoot = std::move(root);
}

std::filesystem::path AppFolders::library() {
    return ensure(root() / "Library");
}
std::filesystem::path AppFolders::caches() {
    return ensure(root() / "Library" / "Caches");
}
std::filesystem::path AppFolders::preferences() {
    return ensure(root() / "Library" / "Preferences");
}
std::filesystem::path AppFolders::documents() {
    return ensure(root() / "Documents");
}
std::filesystem::path AppFolders::tmp() {
    return ensure(root() / "tmp");
}

}  // namespace platform
