#include "db/db.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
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

// Statements are kept by their text between uses: each use starts with no step in progress and
// no value left bound from the last, also after a failure, and a text used again while its
// statement is busy gets a statement of its own.
TEST_F(DBTest, KeptStatementsStartAfreshOnEveryUse) {
    DB db(dir_.path() / "db.sqlite3");
    db.createTables({&items()});
    const std::string insert = R"(INSERT INTO "items" VALUES (?, ?))";
    ASSERT_TRUE(db.execute(insert, {"a", 1}));
    ASSERT_TRUE(db.execute(insert, {"b", 2}));

    const std::string byN = R"(SELECT COUNT(*) FROM "items" WHERE "n" IS ?)";
    EXPECT_EQ(db.scalar(byN, {2}), 1);
    EXPECT_EQ(db.scalar(byN), 0);  // unbound: NULL, not the last use's 2
    const std::string jsonLength = "SELECT json_array_length(?)";
    EXPECT_FALSE(db.scalar(jsonLength, {"[1,"}));  // fails in its step
    EXPECT_EQ(db.scalar(jsonLength, {"[1,2]"}), 2);
    EXPECT_EQ(db.rows<Item>(R"(SELECT * FROM "items" ORDER BY "id")").size(), 2u);
    EXPECT_EQ(db.firstRow<Item>(R"(SELECT * FROM "items" ORDER BY "id")")->id, "a");
    EXPECT_EQ(db.firstRow<Item>(R"(SELECT * FROM "items" ORDER BY "id")")->id, "a");

    // more texts than are kept: the early ones are compiled again when asked
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(db.scalar("SELECT ? + " + std::to_string(i), {1}), i + 1);
    }
    EXPECT_EQ(db.scalar(byN, {1}), 1);

    SQLite::Database raw(dir_.path() / "db.sqlite3");
    db::StatementCache cache;
    auto first = cache.lease(raw, R"(SELECT "id" FROM "items" ORDER BY "id")");
    ASSERT_TRUE((*first).executeStep());
    {
        auto second = cache.lease(raw, R"(SELECT "id" FROM "items" ORDER BY "id")");
        ASSERT_TRUE((*second).executeStep());
        ASSERT_TRUE((*second).executeStep());
        EXPECT_EQ((*second).getColumn(0).getString(), "b");
    }
    EXPECT_EQ((*first).getColumn(0).getString(), "a");
    ASSERT_TRUE((*first).executeStep());
    EXPECT_EQ((*first).getColumn(0).getString(), "b");
}

// A kept SELECT * outlives its table: made again with other columns, by this connection's DDL or
// by another connection on the file, the next read sees the new columns by name, or fails with
// the db domain's error when a column of the record is gone; never a value in the wrong field.
TEST_F(DBTest, KeptStatementsFollowTheSchemaWhoeverChangesIt) {
    DB db(dir_.path() / "db.sqlite3");
    db.createTables({&items()});
    ASSERT_TRUE(db.insert(items(), Item{"a", 1}));
    SQLite::Database other(dir_.path() / "db.sqlite3", SQLite::OPEN_READWRITE);
    const std::string all = R"(SELECT * FROM "items")";

    struct Case {
        const char* what;
        bool here;  // through DB::execute, else through the other connection
        const char* table;
        const char* row;
        std::optional<Item> expected;  // nothing: the read fails
    };
    const Case cases[] = {
        {"columns swapped here", true, R"(("n" INTEGER NOT NULL, "id" TEXT NOT NULL))", "(2, 'b')",
         Item{"b", 2}},
        {"columns swapped elsewhere", false, R"(("n" INTEGER NOT NULL, "id" TEXT NOT NULL))",
         "(3, 'c')", Item{"c", 3}},
        {"a column added in front elsewhere", false, R"(("x" TEXT, "id" TEXT, "n" INTEGER))",
         "('x', 'd', 4)", Item{"d", 4}},
        {"a column dropped here", true, R"(("id" TEXT NOT NULL))", "('e')", std::nullopt},
        {"a column dropped elsewhere", false, R"(("id" TEXT NOT NULL))", "('f')", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both reads keep their statements under the table as it is now.
        ASSERT_FALSE(db.rows<Item>(all).empty());
        ASSERT_TRUE(db.firstRow<Item>(all));

        const std::string create = std::string(R"(CREATE TABLE "items" )") + c.table;
        const std::string insert = std::string(R"(INSERT INTO "items" VALUES )") + c.row;
        if (c.here) {
            ASSERT_TRUE(db.execute(R"(DROP TABLE "items")"));
            ASSERT_TRUE(db.execute(create));
            ASSERT_TRUE(db.execute(insert));
        } else {
            other.exec(R"(DROP TABLE "items")");
            other.exec(create);
            other.exec(insert);
        }

        auto rows = db.use([&](db::Connection& conn) { return conn.rows<Item>(all); });
        auto first = db.use([&](db::Connection& conn) { return conn.firstRow<Item>(all); });
        if (c.expected) {
            ASSERT_TRUE(*rows);
            ASSERT_EQ((*rows)->size(), 1u);
            EXPECT_EQ((**rows)[0].id, c.expected->id);
            EXPECT_EQ((**rows)[0].n, c.expected->n);
            ASSERT_TRUE(*first && **first);
            EXPECT_EQ((**first)->id, c.expected->id);
            EXPECT_EQ((**first)->n, c.expected->n);
        } else {
            ASSERT_FALSE(*rows);
            EXPECT_TRUE(db::isError(rows->error(), db::ErrorCode::missingColumn));
            ASSERT_FALSE(*first);
            EXPECT_TRUE(db::isError(first->error(), db::ErrorCode::missingColumn));
            // Back to the record's table for the next case.
            ASSERT_TRUE(db.execute(R"(DROP TABLE "items")"));
            db.createTables({&items()});
            ASSERT_TRUE(db.insert(items(), Item{"a", 1}));
        }
    }
}

// Data kept of a table is read once, and again after each write of the table through the table
// operations, also one that fails or is rolled back; writes of other tables leave it.
TEST_F(DBTest, TableCachesAreReadAgainAfterEveryWriteOfTheirTable) {
    DB db(dir_.path() / "db.sqlite3");
    db.createTables({&items()});
    static const auto others = db::tableSchema<Item>("others", {{"id"}});
    db.createTables({&others});
    int reads = 0;
    const auto countOfItems = [&] {
        auto cached = db.tableCache<std::int64_t>("items", [&](db::Connection& c) {
            ++reads;
            return c.scalar(R"(SELECT COUNT(*) FROM "items")");
        });
        return cached ? *cached : -1;
    };
    EXPECT_EQ(countOfItems(), 0);
    EXPECT_EQ(countOfItems(), 0);
    EXPECT_EQ(reads, 1);

    ASSERT_TRUE(db.insert(items(), Item{"a", 1}));
    EXPECT_EQ(countOfItems(), 1);
    ASSERT_TRUE(db.insert(others, Item{"x", 1}));
    EXPECT_EQ(countOfItems(), 1);
    EXPECT_EQ(reads, 2);

    EXPECT_FALSE(db.transaction([](db::Connection& c) -> Result<void> {
        if (auto r = c.insertAll(items(), std::vector{Item{"b", 2}}); !r) return r;
        return db::makeError(db::ErrorCode::notOpen);  // any failure rolls back
    }));
    EXPECT_EQ(countOfItems(), 1);
    EXPECT_EQ(reads, 3);

    // A read that fails keeps nothing: the next use reads again.
    const auto failing = [&] {
        return db.tableCache<std::int64_t>("items", [&](db::Connection& c) {
            ++reads;
            return c.scalar(R"(SELECT COUNT(*) FROM "missing")");
        });
    };
    ASSERT_TRUE(db.insert(items(), Item{"c", 3}));
    EXPECT_EQ(failing(), nullptr);
    EXPECT_EQ(countOfItems(), 2);
    EXPECT_EQ(reads, 5);
}

// A transaction that writes a table keeps the data of it in use until it ends, so that a reader
// on another thread need not wait for it; data the transaction made of its rows is in use from
// its commit on, without a reading.
TEST_F(DBTest, ATransactionsWritesReachTheTableCachesWhenItEnds) {
    DB db(dir_.path() / "db.sqlite3");
    db.createTables({&items()});
    ASSERT_TRUE(db.insert(items(), Item{"a", 1}));
    std::atomic<int> reads{0};
    const auto countOfItems = [&] {
        auto cached = db.tableCache<std::int64_t>("items", [&](db::Connection& c) {
            ++reads;
            return c.scalar(R"(SELECT COUNT(*) FROM "items")");
        });
        return cached ? *cached : -1;
    };
    EXPECT_EQ(countOfItems(), 1);

    std::mutex mutex;
    std::condition_variable changed;
    bool written = false, readMeanwhile = false;
    std::thread writer([&] {
        EXPECT_TRUE(db.transaction([&](db::Connection& c) -> Result<void> {
            if (auto r = c.insertAll(items(), std::vector{Item{"b", 2}, Item{"c", 3}}); !r)
                return r;
            auto n = c.scalar(R"(SELECT COUNT(*) FROM "items")");
            if (!n) return n.error();
            c.keepTableCache("items", std::make_shared<const std::int64_t>(*n));
            std::unique_lock lock(mutex);
            written = true;
            changed.notify_all();
            // Bounded, so that a reader that waits for the transaction fails the test instead.
            changed.wait_for(lock, std::chrono::seconds(10), [&] { return readMeanwhile; });
            return {};
        }));
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return written; });
    }
    EXPECT_EQ(countOfItems(), 1);  // the rows as they were: the transaction has not ended
    {
        std::lock_guard lock(mutex);
        readMeanwhile = true;
        changed.notify_all();
    }
    writer.join();
    EXPECT_EQ(countOfItems(), 3);
    EXPECT_EQ(reads, 1);  // what the transaction made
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
