/*
 * Checks how a record's field list becomes an SQLite table and how its rows turn back into
 * records. One sample type and its schema serve all the tests: the first compares the generated
 * SQL as text, and the others run against a database file made anew in a temporary folder. Those
 * write through the schema's insert, then read back by column name, covering lossy fields,
 * replaced rows and results that don't fit the record. The last test goes below the database
 * wrapper and uses raw connections, because it needs a statement prepared before the table
 * changes.
 */
#include "db/row_codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "db/db.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

// A record with every kind of column: renamed, kept as a flag, not stored, optional.
struct Sample {
    std::string code;
    std::int64_t count = 0;
    double price = 0;
    bool active = false;
    std::optional<std::string> note;
    std::optional<std::int64_t> level;
    std::int64_t kind = 0;
    std::string cache;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(flex("code", &Sample::code), flex("count", &Sample::count),
                      flex("price", &Sample::price), flex("active", &Sample::active),
                      flexNull("note", &Sample::note), flexNull("level", &Sample::level),
                      column("isKind", flex("kind", &Sample::kind), ColumnStorage::flag),
                      notStored(flex("cache", &Sample::cache)));
    }

    // Compares every member, including the unstored one and the flag, so a test must adjust its
    // expected record for what storage loses.
    friend bool operator==(const Sample&, const Sample&) = default;
};

const db::TableSchema& samples() {
    // Each inner list becomes its own UNIQUE constraint: one on the code alone, one on the count
    // and price together.
    static const auto schema = db::tableSchema<Sample>("samples", {{"code"}, {"count", "price"}});
    return schema;
}

// Eight fields give seven columns and seven placeholders, since the unstored field has none; only
// the two optional fields lack NOT NULL.
TEST(RowCodecTest, DeclaresColumnsByTheFieldList) {
    EXPECT_EQ(samples().createStatement,
              R"(CREATE TABLE IF NOT EXISTS "samples" ("code" TEXT NOT NULL, )"
              R"("count" INTEGER NOT NULL, "price" REAL NOT NULL, "active" INTEGER NOT NULL, )"
              R"("note" TEXT, "level" INTEGER, "isKind" INTEGER NOT NULL, UNIQUE ("code"), )"
              R"(UNIQUE ("count", "price")))");
    EXPECT_EQ(samples().insertStatement,
              R"(INSERT OR REPLACE INTO "samples" ("code", "count", "price", "active", "note", )"
              R"("level", "isKind") VALUES (?, ?, ?, ?, ?, ?, ?))");
    EXPECT_EQ(db::quoteIdentifier(R"(a"b)"), R"("a""b")");
}

class RowCodecFileTest : public ::testing::Test {
protected:
    RowCodecFileTest() : db_(dir_.path() / "rows.sqlite3") { db_.createTables({&samples()}); }

    // Declared before the database, so the folder exists when the file is opened and is removed
    // only after the connection has closed.
    fc::testing::TempDir dir_;
    DB db_;
};

TEST_F(RowCodecFileTest, RecordsReadBackAsStored) {
    // The quote and the SQL in the code would break a statement built by pasting values in; bound
    // as a value, they read back unchanged.
    const Sample full{"a'; DROP TABLE samples; --", 7, 2.5, true, "note", 3, 1, "dropped"};
    const Sample empty{"b", 0, 0, false, std::nullopt, std::nullopt, 2, ""};
    ASSERT_TRUE(db_.insert(samples(), full));
    ASSERT_TRUE(db_.insert(samples(), empty));

    auto rows = db_.rows<Sample>(R"(SELECT * FROM "samples")");
    ASSERT_EQ(rows.size(), 2u);
    Sample expectedFull = full;
    expectedFull.cache = "";  // no column
    EXPECT_EQ(rows[0], expectedFull);
    Sample expectedEmpty = empty;
    expectedEmpty.kind = 0;  // a flag holds 1 only for 1
    EXPECT_EQ(rows[1], expectedEmpty);
    // Asks the file itself: kind 2 was already stored as 0.
    EXPECT_EQ(db_.scalar(R"(SELECT "isKind" FROM "samples" WHERE "code" = ?)", {"b"}), 0);
    EXPECT_EQ(db_.scalar(R"(SELECT typeof("note") FROM "samples" WHERE "code" = ?)", {"b"}), 0);
}

TEST_F(RowCodecFileTest, ARecordWithAStoredKeyReplacesItsRow) {
    auto sample = [](std::string code, std::int64_t count, double price) {
        Sample s;
        s.code = std::move(code);
        s.count = count;
        s.price = price;
        return s;
    };
    ASSERT_TRUE(db_.insert(samples(), sample("a", 1, 1.0)));
    ASSERT_TRUE(db_.insert(samples(), sample("a", 2, 2.0)));
    // The code is new, but the pair (2, 2.0) belongs to row "a", so that row is removed and only
    // "b" remains.
    ASSERT_TRUE(db_.insert(samples(), sample("b", 2, 2.0)));  // same ("count", "price")
    auto rows = db_.rows<Sample>(R"(SELECT * FROM "samples")");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].code, "b");
}

TEST_F(RowCodecFileTest, RowsThatDoNotFitTheRecordAreErrorsNotCrashes) {
    // No row was inserted here, so the missing column is found from the result's columns alone.
    // The outer result tells whether there was a connection, the inner one whether the read
    // worked.
    auto result = db_.use(
        [](db::Connection& c) { return c.rows<Sample>(R"(SELECT "code" FROM "samples")"); });
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(result->has_value());
    EXPECT_EQ(result->error().message, R"(no column "count" in the result)");

    // All seven columns are present and NULL is allowed in the two optional ones, so only the NULL
    // code can fail.
    auto nulls = db_.use([](db::Connection& c) {
        return c.firstRow<Sample>(
            R"(SELECT NULL AS "code", 1 AS "count", 1.0 AS "price", 0 AS "active", )"
            R"(NULL AS "note", NULL AS "level", 0 AS "isKind")");
    });
    ASSERT_FALSE(nulls->has_value());
    EXPECT_EQ(nulls->error().message, R"(NULL in the column "code")");
}

// A statement prepared before another connection made its table again, narrower: its first step
// compiles it again, and it still counts the old columns. The reader names the fault instead of
// reading a column that is not there.
TEST_F(RowCodecFileTest, AStatementThatOutlivedItsTableIsAnErrorNotACrash) {
    ASSERT_TRUE(
        db_.insert(samples(), Sample{"a", 1, 1.0, false, std::nullopt, std::nullopt, 0, ""}));
    SQLite::Database reader(dir_.path() / "rows.sqlite3", SQLite::OPEN_READONLY);
    // Prepared but not stepped, so it holds no read lock that would stop the other connection from
    // dropping the table.
    SQLite::Statement s(reader, R"(SELECT * FROM "samples")");
    SQLite::Database writer(dir_.path() / "rows.sqlite3", SQLite::OPEN_READWRITE);
    writer.exec(R"(DROP TABLE "samples")");
    writer.exec(R"(CREATE TABLE "samples" ("code" TEXT NOT NULL, "count" INTEGER NOT NULL))");
    writer.exec(R"(INSERT INTO "samples" VALUES ('b', 2))");

    ASSERT_TRUE(s.executeStep());
    db::RowCodec<Sample>::Reader rows(s);
    ASSERT_TRUE(rows.error());
    EXPECT_EQ(rows.error()->domain, db::kErrorDomain);
    EXPECT_FALSE(rows.read(s));
}

}  // namespace
}  // namespace fc
