/*
 * Checks that a day's confirmation is stored once per user and day, and that find answers for the
 * logged-in user alone, with no match for an unconfirmed day or a closed database.
 */
#include "store/confirm_statement_model.h"

#include <gtest/gtest.h>

#include "store/settings_db.h"

namespace fc {
namespace {

using ConfirmStatementModelTest = testing::SettingsDBTest;

TEST_F(ConfirmStatementModelTest, EachUserConfirmsEachDayOnce) {
    ASSERT_TRUE(ConfirmStatementModel::save({"u1", "2024-06-03", true}, db_));
    ASSERT_TRUE(ConfirmStatementModel::save({"u1", "2024-06-03", true}, db_));
    ASSERT_TRUE(ConfirmStatementModel::save({"u2", "2024-06-04", true}, db_));
    ASSERT_TRUE(ConfirmStatementModel::save({"u2", "2024-06-05", false}, db_));
    // Four saves leave three rows: the second u1 save meets the same user and day, while u2's two
    // days count separately.
    EXPECT_EQ(count("statements"), 3);

    EXPECT_FALSE(ConfirmStatementModel::find("2024-06-03", db_));  // nobody logged in
    login("u1");
    EXPECT_TRUE(ConfirmStatementModel::find("2024-06-03", db_));
    EXPECT_FALSE(ConfirmStatementModel::find("2024-06-04", db_));
    login("u2");
    EXPECT_FALSE(ConfirmStatementModel::find("2024-06-03", db_));
    EXPECT_TRUE(ConfirmStatementModel::find("2024-06-04", db_));
    EXPECT_FALSE(ConfirmStatementModel::find("2024-06-05", db_));  // stored unconfirmed

    // On a closed database save reports failure and find answers no.
    DB closed = closedDB();
    EXPECT_FALSE(ConfirmStatementModel::save({"u2", "2024-06-06", true}, closed));
    EXPECT_FALSE(ConfirmStatementModel::find("2024-06-04", closed));
}

}  // namespace
}  // namespace fc
