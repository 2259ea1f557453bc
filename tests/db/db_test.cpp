#include "db/db.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "log/log.h"
#include "platform/app_folders.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Item {
    std::string id;
    std::int64_t n = 0;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(flex("id", &Item::id), flex("n", &Item::n));
    }
};

const db::TableSchema& items() {
    static const auto schema = db::tableSchema<Item>("items", {{"id"}});
    return schema;
}

// Every log line written so far.
std::string logText() {
    Log::flush();
    std::string all;
    for (const auto& entry : fs::directory_iterator(Log::logsDirectory())) {
        std::ifstream in(entry.path());
        all.append(std::istreambuf_iterator<char>(in), {});
    }
    return all;
}

class DBTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Log::setupOnce(); }

    std::int64_t count(DB& db) { return db.scalar(R"(SELECT COUNT(*) FROM "items")").value_or(-1); }

    fc::testing::TempDir dir_;
};

TEST_F(DBTest, SharedDatabaseIsTheFileInTheLibraryFolder) {
    EXPECT_EQ(DB::shared().file(), platform::AppFolders::library() / "db.sqlite3");
    EXPECT_TRUE(DB::shared().isOpen());
    EXPECT_TRUE(fs::exists(DB::shared().file()));
    EXPECT_EQ(&DB::shared(), &DB::shared());
}

TEST_F(DBTest, CreatesMissingTablesAndKeepsExistingOnes) {
    {
        DB db(dir_.path() / "db.sqlite3");
        db.createTables({&items()});
        ASSERT_TRUE(db.insert(items(), Item{"a", 1}));
    }
    // A second start: the table is there with its row; a broken declaration is logged and the
    // tables after it are still created.
    static const auto broken = db::tableSchema<Item>("broken", {{"missing"}});
    static const auto later = db::tableSchema<Item>("later", {{"id"}});
    DB db(dir_.path() / "db.sqlite3");
    db.createTables({&items(), &broken, &later});
    EXPECT_EQ(count(db), 1);
    EXPECT_EQ(db.scalar(R"(SELECT COUNT(*) FROM "later")"), 0);
    EXPECT_THAT(logText(), HasSubstr("[E] [DB ERROR] "));
}

TEST_F(DBTest, WithoutAConnectionEveryOperationIsEmptyAndSilent) {
    std::ofstream(dir_.path() / "file") << "x";
    const auto logBefore = logText();
    DB db(dir_.path() / "file" / "db.sqlite3");  // inside a file: cannot be opened
    ASSERT_FALSE(db.isOpen());
    db.createTables({&items()});
    EXPECT_TRUE(db.rows<Item>(R"(SELECT * FROM "items")").empty());
    EXPECT_FALSE(db.firstRow<Item>(R"(SELECT * FROM "items")"));
    EXPECT_FALSE(db.scalar(R"(SELECT COUNT(*) FROM "items")"));
    EXPECT_FALSE(db.execute(R"(DELETE FROM "items")"));
    EXPECT_FALSE(db.insert(items(), Item{"a", 1}));
    auto r = db.transaction([](db::Connection&) -> Result<void> { return {}; });
    ASSERT_FALSE(r);
    EXPECT_TRUE(db::isError(r.error(), db::ErrorCode::notOpen));
    EXPECT_EQ(logText(), logBefore);
}

TEST_F(DBTest, AFailingTransactionLeavesTheTableAsItWas) {
    DB db(dir_.path() / "db.sqlite3");
    db.createTables({&items()});
    ASSERT_TRUE(db.insert(items(), Item{"old", 1}));

    auto failed = db.transaction([](db::Connection& c) -> Result<void> {
        if (auto r = c.execute(R"(DELETE FROM "items")"); !r) return r;
        if (auto r = c.insertAll(items(), std::vector<Item>{{"new", 2}}); !r) return r;
        return c.execute(R"(INSERT INTO "nowhere" VALUES (?))", {1});
    });
    ASSERT_FALSE(failed);
    EXPECT_THAT(failed.error().message, HasSubstr("nowhere"));
    auto rows = db.rows<Item>(R"(SELECT * FROM "items")");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, "old");

    ASSERT_TRUE(db.transaction([](db::Connection& c) -> Result<void> {
        if (auto r = c.execute(R"(DELETE FROM "items")"); !r) return r;
        return c.insertAll(items(), std::vector<Item>{{"new", 2}, {"new", 3}});
    }));
    rows = db.rows<Item>(R"(SELECT * FROM "items")");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].n, 3);  // the later record of a repeated key
}

TEST_F(DBTest, FiltersBindTheirValuesAndKnowTheTablesColumns) {
    DB db(dir_.path() / "db.sqlite3");
    db.createTables({&items()});
    ASSERT_TRUE(db.insert(items(), Item{"a", 1}));
    ASSERT_TRUE(db.insert(items(), Item{"x' OR '1'='1", 2}));

    EXPECT_EQ(db.select<Item>(items(), db::Filter()).size(), 2u);
    EXPECT_EQ(db.select<Item>(items(), db::Filter("id", "a").equal("n", 1)).size(), 1u);
    EXPECT_TRUE(db.select<Item>(items(), db::Filter("id", "a").equal("n", 2)).empty());
    auto injected = db.select<Item>(items(), db::Filter("id", "x' OR '1'='1"));
    ASSERT_EQ(injected.size(), 1u);
    EXPECT_EQ(injected[0].n, 2);
    // A quoted name that is no column would compare a text literal in SQLite: refused instead.
    EXPECT_TRUE(db.select<Item>(items(), db::Filter("nosuch", "nosuch")).empty());
    EXPECT_THAT(logText(), HasSubstr("[DB ERROR] no such column: nosuch in items"));
}

TEST_F(DBTest, ReadersOnOtherThreadsNeverSeeAHalfDoneTransaction) {
    DB db(dir_.path() / "db.sqlite3");
    db.createTables({&items()});
    const std::vector<Item> list{{"a", 1}, {"b", 2}, {"c", 3}};
    ASSERT_TRUE(db.transaction([&](db::Connection& c) { return c.insertAll(items(), list); }));

    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 20; ++i) {
            auto r = db.transaction([&](db::Connection& c) -> Result<void> {
                if (auto d = c.execute(R"(DELETE FROM "items")"); !d) return d;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return c.insertAll(items(), list);
            });
            EXPECT_TRUE(r);
        }
        done = true;
    });
    int halfDone = 0;
    while (!done) halfDone += count(db) != 3;
    writer.join();
    EXPECT_EQ(halfDone, 0);
}

}  // namespace
}  // namespace fc
