/*
 * Runs WatchlistModel's static calls against the fixture's database db_, where the logged-in user
 * decides which rows are listed, counted, removed or replaced. Tests therefore call login() before
 * touching the table and switch users to see whose rows an operation reached. The last test needs
 * no database: it covers the JSON form of one record.
 */
#include "model/watchlist_model.h"

#include <gtest/gtest.h>

#include "base/json_codec.h"
#include "reference_db.h"

namespace fc::testing {
namespace {

using WatchlistTest = ReferenceDBTest;

}  // namespace
}  // namespace fc::testing

namespace fc {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in WatchlistModel's own
// namespace fc. In fc::testing or an unnamed namespace, failed comparisons would not use it.
void PrintTo(const WatchlistModel& w, std::ostream* os) {
    *os << "{" << w.id << ", " << w.contractId << ", " << w.isMainConnection << ", " << w.userId
        << "}";
}
}  // namespace fc

namespace fc::testing {
namespace {

// The flag is an integer rather than a bool so that tests can pass values other than 0 and 1, such
// as the 2 below.
WatchlistModel entry(std::string id, std::string key, std::int64_t isMainConnection,
                     std::string userId) {
    return WatchlistModel{std::move(id), std::move(key), isMainConnection, std::move(userId)};
}

TEST_F(WatchlistTest, ReplacesTheRowsOfTheLoggedInUserOnly) {
    // The row of u2 goes in first, so that both replacements made as u1 have a foreign row they
    // must leave alone. The last check of this test looks for it.
    login("u2");
    ASSERT_TRUE(WatchlistModel::replaceAll({entry("9", "cu2405", 0, "u2")}, db_));
    login("u1");
    ASSERT_TRUE(WatchlistModel::replaceAll(
        {entry("1", "cu2405", 0, "u1"), entry("2", "cu", 1, "u1"), entry("3", "al", 2, "u1")},
        db_));
    EXPECT_EQ(WatchlistModel::list(db_),
              (std::vector{entry("1", "cu2405", 0, "u1"), entry("2", "cu", 1, "u1"),
                           entry("3", "al", 0, "u1")}));  // only 1 is a main series
    // The column is spelled differently from the field isMainConnection, so it is read directly to
    // pin the name in the table.
    EXPECT_EQ(db_.scalar(R"(SELECT "isMainSeriel" FROM "watchlist" WHERE "id" = ?)", {"2"}), 1);

    // An empty list is a valid replacement: it clears the user's rows and still answers true.
    ASSERT_TRUE(WatchlistModel::replaceAll({}, db_));
    EXPECT_TRUE(WatchlistModel::list(db_).empty());
    login("u2");
    EXPECT_EQ(WatchlistModel::list(db_), (std::vector{entry("9", "cu2405", 0, "u2")}));
}

TEST_F(WatchlistTest, RepeatedKeysOrIdsKeepTheLaterEntry) {
    login("u1");
    // There are two collisions here. Entries 1 and 2 share the key cu2405, so 2 stays; the last
    // two share the empty id, which counts like any other id, so "b" displaces "a".
    ASSERT_TRUE(
        WatchlistModel::replaceAll({entry("1", "cu2405", 0, "u1"), entry("2", "cu2405", 0, "u1"),
                                    entry("", "a", 0, "u1"), entry("", "b", 0, "u1")},
                                   db_));
    EXPECT_EQ(WatchlistModel::list(db_),
              (std::vector{entry("2", "cu2405", 0, "u1"), entry("", "b", 0, "u1")}));
}

TEST_F(WatchlistTest, MembershipGoesByTheKeyOfContractOrMainSeries) {
    login("u1");
    // This contract has two keys: "cu" as a main series and "cu2405" as a plain contract. Each can
    // be on the list without the other.
    const auto main = contract("id1", "cu2405", "pid", "SHFE", true, "cu");
    ASSERT_TRUE(WatchlistModel::insert(entry("1", WatchlistModel::key(main, true), 1, "u1"), db_));
    EXPECT_TRUE(WatchlistModel::count(main, true, db_));
    EXPECT_FALSE(WatchlistModel::count(main, false, db_));
    EXPECT_TRUE(WatchlistModel::exists("cu", db_));

    ASSERT_TRUE(WatchlistModel::insert(entry("2", WatchlistModel::key(main, false), 0, "u1"), db_));
    WatchlistModel::remove(main, true, db_);
    EXPECT_FALSE(WatchlistModel::count(main, true, db_));
    EXPECT_TRUE(WatchlistModel::count(main, false, db_));
    EXPECT_TRUE(WatchlistModel::exists("cu2405", db_));

    login("u2");
    EXPECT_FALSE(WatchlistModel::exists("cu2405", db_));
}

TEST_F(WatchlistTest, WithoutAUserNothingIsReadOrChanged) {
    login("u1");
    ASSERT_TRUE(WatchlistModel::replaceAll({entry("1", "cu2405", 0, "u1")}, db_));
    Env::setUserInfo(nullptr);
    const auto c = contract("id1", "cu2405", "pid", "SHFE");
    EXPECT_FALSE(WatchlistModel::replaceAll({}, db_));
    EXPECT_TRUE(WatchlistModel::list(db_).empty());
    EXPECT_FALSE(WatchlistModel::count(c, false, db_));
    EXPECT_FALSE(WatchlistModel::exists("cu2405", db_));
    WatchlistModel::remove(c, false, db_);
    // With no user logged in the row is still written, under the userId the entry carries. The
    // final size of 2 is that row plus cu2405, which the replacement and the removal above left in
    // place.
    EXPECT_TRUE(WatchlistModel::insert(entry("2", "al", 0, "u1"), db_));  // the add answer
    login("u1");
    EXPECT_EQ(WatchlistModel::list(db_).size(), 2u);
}

TEST_F(WatchlistTest, AFailingReplacementKeepsTheRows) {
    login("u1");
    ASSERT_TRUE(WatchlistModel::replaceAll({entry("1", "cu2405", 0, "u1")}, db_));
    refuseInserts("watchlist", "contractId");
    // Entry 2 is acceptable and entry 3 is refused, so the failure comes partway through. Finding
    // just row 1 afterwards shows that the replacement is all or nothing.
    EXPECT_FALSE(WatchlistModel::replaceAll(
        {entry("2", "al", 0, "u1"), entry("3", kRefused, 0, "u1")}, db_));
    EXPECT_EQ(WatchlistModel::list(db_), (std::vector{entry("1", "cu2405", 0, "u1")}));
}

TEST(WatchlistRecordTest, DecodesLenientlyAndEncodesItsFourKeys) {
    // The number 5 becomes the text "5", the text "1" becomes the number 1, and the absent userId
    // becomes empty. Encoding then writes the field's own types, in a fixed key order.
    auto r = json::decode<WatchlistModel>(
        json::parse(R"({"id":5,"contractId":"cu","isMainConnection":"1"})").value());
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, entry("5", "cu", 1, ""));
    EXPECT_EQ(json::serialize(json::encode(*r)).value(),
              R"({"id":"5","contractId":"cu","isMainConnection":1,"userId":""})");
}

}  // namespace
}  // namespace fc::testing
