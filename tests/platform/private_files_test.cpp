/*
 * Checks that folders and files made by the app carry rights for their owner alone: 0700 for
 * folders, 0600 for files. The tests set the common umask 022 first, which would leave ordinary
 * new folders at 0755 and files at 0644, so the narrow modes can only come from the code under
 * test. They then build trees in a temporary folder and read the modes back from the file system.
 */
#include "platform/private_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/app_folders.h"
#include "platform/secret_store.h"
#include "platform/user_defaults.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Uses lstat, so a symbolic link reports on itself and not its target. The mask drops the file
// type bits and keeps the permission, setuid, setgid and sticky bits. When lstat fails, the check
// is recorded and the zeroed struct yields 0.
unsigned modeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Sets the process's umask to the usual 022 for the life of the object.
class UsualUmask {
public:
    // umask() returns the mask it replaces, which is what the destructor puts back. The mask
    // belongs to the whole process, so leaving it changed would affect later tests.
    UsualUmask() : saved_(::umask(022)) {}
    ~UsualUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

TEST(PrivateFilesTest, TheAppsFoldersAndFilesAreTheUsersAloneUnderTheUsualUmask) {
    UsualUmask umask;
    fc::testing::TempDir dir;
    const fs::path root = dir.path() / "new" / "home";
    // The root is shared by the whole process, so it is remembered here and restored right after
    // the loop.
    const fs::path previousRoot = AppFolders::root();
    AppFolders::setRoot(root);
    for (const auto& folder :
         {AppFolders::library(), AppFolders::caches(), AppFolders::preferences(),
          AppFolders::documents(), AppFolders::tmp()}) {
        // A non-fatal check: the loop goes on after a mismatch, and the root is still restored.
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    }
    AppFolders::setRoot(previousRoot);
    // The parent that had to be created on the way to the root is private too.
    EXPECT_EQ(modeOf(dir.path() / "new"), 0700u);
    EXPECT_EQ(modeOf(root), 0700u);

    {
        UserDefaults defaults(root / "prefs" / "app.json");
        defaults.setValue("user", "张三");
        defaults.flush();
    }
    EXPECT_EQ(modeOf(root / "prefs"), 0700u);
    EXPECT_EQ(modeOf(root / "prefs" / "app.json"), 0600u);

    SecretStore store(root / "keys" / "key");
    // Sealing needs a key, so this call is what brings the key file and its folder into being.
    ASSERT_TRUE(store.seal("secret", "test"));
    EXPECT_EQ(modeOf(root / "keys"), 0700u);
    EXPECT_EQ(modeOf(root / "keys" / "key"), 0600u);
}

TEST(PrivateFilesTest, OpeningAFileOthersCouldReadTakesTheirRightsAndFoldersThatExistKeepTheirs) {
    UsualUmask umask;
    fc::testing::TempDir dir;
    fs::create_directory(dir.path() / "shared");
    ::chmod((dir.path() / "shared").c_str(), 0755);
    const auto file = dir.path() / "shared" / "old.log";
    ::close(::open(file.c_str(), O_WRONLY | O_CREAT, 0644));
    ASSERT_EQ(modeOf(file), 0644u);

    // Only "a" and "b" are created here; "shared" was there before and keeps its 0755.
    ASSERT_TRUE(makePrivateFolders(dir.path() / "shared" / "a" / "b"));
    EXPECT_EQ(modeOf(dir.path() / "shared"), 0755u);
    EXPECT_EQ(modeOf(dir.path() / "shared" / "a"), 0700u);
    EXPECT_EQ(modeOf(dir.path() / "shared" / "a" / "b"), 0700u);

    // Without O_CREAT, this opens the existing 0644 file, and opening alone must narrow it to
    // 0600.
    const int fd = openPrivateFile(file, O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_FALSE(makePrivateFolders(file / "below"));  // under a file: no folder
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// What an older run left open under the data folder (folders 0755, files 0644, deep or not) is
// narrowed at start; a link is not followed out of the folder.
TEST(PrivateFilesTest, EverythingUnderTheDataFolderIsNarrowedAtStart) {
    fc::testing::TempDir dir;
    UsualUmask umask;
    const fs::path root = dir.path() / "home";
    const fs::path outside = dir.path() / "outside.txt";
    const fs::path folders[] = {root, root / "Library", root / "Library/Caches",
                                root / "Library/Caches/TradeLogs", root / "Documents"};
    for (const auto& f : folders) {
        fs::create_directories(f);
        ::chmod(f.c_str(), 0755);
    }
    const fs::path files[] = {root / "Library/secret.key", root / "Library/Preferences.json",
                              root / "Library/Caches/TradeLogs/2026-12-01.log"};
    // The outside file gets the same open mode, so that a change made through the link would show.
    for (const auto& f : {files[0], files[1], files[2], outside}) {
        std::ofstream(f) << "x";
        ::chmod(f.c_str(), 0644);
    }
    fs::create_symlink(outside, root / "Documents/link");

    restrictTreeToOwner(root);
    for (const auto& f : folders) EXPECT_EQ(modeOf(f), 0700u) << f;
    for (const auto& f : files) EXPECT_EQ(modeOf(f), 0600u) << f;
    EXPECT_EQ(modeOf(outside), 0644u);
}

}  // namespace
}  // namespace platform
