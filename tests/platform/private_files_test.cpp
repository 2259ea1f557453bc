#include "platform/private_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/app_folders.h"
#include "platform/secret_store.h"
#include "platform/user_defaults.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

unsigned modeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Sets the process's umask to the usual 022 for the life of the object.
class UsualUmask {
public:
    UsualUmask() : saved_(::umask(022)) {}
    ~UsualUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

TEST(PrivateFilesTest, TheAppsFoldersAndFilesAreTheUsersAloneUnderTheUsualUmask) {
    UsualUmask umask;
    fc::testing::TempDir dir;
    const fs::path root = dir.path() / "new" / "home";
    const fs::path previousRoot = AppFolders::root();
    AppFolders::setRoot(root);
    for (const auto& folder :
         {AppFolders::library(), AppFolders::caches(), AppFolders::preferences(),
          AppFolders::documents(), AppFolders::tmp()}) {
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    }
    AppFolders::setRoot(previousRoot);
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

    ASSERT_TRUE(makePrivateFolders(dir.path() / "shared" / "a" / "b"));
    EXPECT_EQ(modeOf(dir.path() / "shared"), 0755u);
    EXPECT_EQ(modeOf(dir.path() / "shared" / "a"), 0700u);
    EXPECT_EQ(modeOf(dir.path() / "shared" / "a" / "b"), 0700u);

    const int fd = openPrivateFile(file, O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_FALSE(makePrivateFolders(file / "below"));  // under a file: no folder
}

}  // namespace
}  // namespace platform
