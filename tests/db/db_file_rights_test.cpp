#include <gtest/gtest.h>
#include <sys/stat.h>

#include "db/db.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

namespace fs = std::filesystem;

struct Row {
    std::string id;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(flex("id", &Row::id));
    }
};

constexpr auto kUserOnly = fs::perms::owner_read | fs::perms::owner_write;

// The database holds account names, addresses and watchlists: neither it nor the journal that
// SQLite writes beside it during a transaction may be readable by others, whatever the umask.
TEST(DBFileRightsTest, TheDatabaseAndItsJournalAreTheUsersAlone) {
    const mode_t saved = ::umask(022);
    fc::testing::TempDir dir;
    const auto file = dir.path() / "db.sqlite3";
    static const auto rows = db::tableSchema<Row>("rows", {{"id"}});
    DB db(file);
    db.createTables({&rows});
    std::optional<fs::perms> journal;
    ASSERT_TRUE(db.transaction([&](db::Connection& c) -> Result<void> {
        auto r = c.insertAll(rows, std::vector<Row>{{"a"}});
        journal = fs::status(fs::path(file.string() + "-journal")).permissions();
        return r;
    }));
    ::umask(saved);
    EXPECT_EQ(fs::status(file).permissions(), kUserOnly);
    EXPECT_EQ(journal, kUserOnly);
}

}  // namespace
}  // namespace fc
