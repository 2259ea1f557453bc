/*
 * Makes uniquely named temporary folders and keeps the app's folder root in one of them for as
 * long as an object lives.
 */
#include "support/temp_dir.h"

#include <random>
#include <system_error>

#include "platform/app_folders.h"
#include "platform/user_defaults.h"

namespace fc::testing {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("fc-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::error_code ec;
        // True only when this call made the folder, so a name already taken leads to another draw.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

FreshAppFolders::FreshAppFolders() : previousRoot_(platform::AppFolders::root()) {
    platform::AppFolders::setRoot(dir_.path());
    platform::UserDefaults::resetStandard();
}

// This body runs before `dir_` is destroyed, so the root has left the folder by the time it is
// removed.
FreshAppFolders::~FreshAppFolders() {
    platform::UserDefaults::resetStandard();
    platform::AppFolders::setRoot(previousRoot_);
}

}  // namespace fc::testing
