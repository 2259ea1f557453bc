/*
 * Checks how price warnings are created, stored and listed, against a test database. A warning
 * gets its id and creation time when made, and save stamps its update time. Saving again under the
 * same id replaces the row, and lists depend on who is logged in and on whether a warning has
 * fired.
 */
#include "store/price_warning_model.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>

#include "base/app_clock.h"
#include "model/contract_model.h"
#include "store/settings_db.h"

namespace fc {
namespace {

class PriceWarningModelTest : public testing::SettingsDBTest {
protected:
    // Seconds with a fraction, from the same app clock, so two readings can bracket a creation
    // time.
    static double now() {
        return std::chrono::duration<double>(appNow().time_since_epoch()).count();
    }

    // Returns the saved object because its generated id is needed for comparison later. A function
    // that returns a value can't use ASSERT_TRUE, so a failed save is reported but the test goes
    // on.
    std::shared_ptr<PriceWarningModel> save(std::string userId, std::string code, bool fired) {
        auto w = std::make_shared<PriceWarningModel>(PriceWarningModel::make());
        w->userId = std::move(userId);
        w->contractCode = std::move(code);
        w->isTrigger = fired;
        EXPECT_TRUE(PriceWarningModel::save(*w, db_));
        return w;
    }
};

TEST_F(PriceWarningModelTest, NewWarningsHaveTheirOwnIdAndCreationTime) {
    const double before = now();
    auto a = PriceWarningModel::make();
    ContractModel contract;
    contract.contractCode = "cu2409";
    contract.contractName = "沪铜2409";
    auto b = PriceWarningModel::make(contract);

    // The id is a UUID in upper-case hexadecimal with groups of 8, 4, 4, 4 and 12 digits.
    EXPECT_TRUE(std::regex_match(a.id, std::regex("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}")));
    EXPECT_NE(a.id, b.id);
    EXPECT_GE(a.createTime, before);
    EXPECT_LE(a.createTime, now());
    EXPECT_EQ(b.contractCode, "cu2409");
    EXPECT_EQ(b.contractName, "沪铜2409");
    EXPECT_EQ(b.userId, "");
    EXPECT_EQ(b.updateTime, 0);
    EXPECT_TRUE(PriceWarningModel::menuPlaceholder()->isPlaceholderForMenu);
    // Two calls give the same shared object, so the placeholder can be recognised by its pointer.
    EXPECT_EQ(PriceWarningModel::menuPlaceholder(), PriceWarningModel::menuPlaceholder());
}

TEST_F(PriceWarningModelTest, RowsReadBackAsSavedAndASecondSaveReplacesTheRow) {
    auto w = PriceWarningModel::make();
    w.userId = "u1";
    w.contractCode = "cu2409";
    w.contractName = "沪铜";
    w.maxPrice = 70010.5;
    w.minPrice = 69000;
    w.maxGain = 0.05;
    w.minGain = -0.03;
    w.tickSize = 10;
    w.remark = "备注";
    w.createTime = 1700000000.25;  // a stored creation time, not the fresh one of a new record
    w.isSelected = true;
    ASSERT_TRUE(PriceWarningModel::save(w, db_));
    // Read only after the save, because save writes the new update time into the record it was
    // given.
    const double firstUpdate = w.updateTime;
    EXPECT_GE(firstUpdate, w.createTime);

    w.isTrigger = true;
    w.triggerTime = 1700000100;
    w.triggerReason = "最新价大于等于70010.5";
    ASSERT_TRUE(PriceWarningModel::save(w, db_));
    EXPECT_GE(w.updateTime, firstUpdate);

    auto all = PriceWarningModel::query(std::nullopt, db_);
    ASSERT_EQ(all.size(), 1u);
    // Starts from the record as save left it, update time included, so a full comparison is
    // possible once the unstored flag is reset.
    PriceWarningModel expected = w;
    expected.isSelected = false;  // not stored
    EXPECT_EQ(*all[0], expected);
}

TEST_F(PriceWarningModelTest, ListsAreTheLoggedInUsersWarningsOfOneKind) {
    // Only what this test writes to the process's log counts.
    const std::size_t logBefore = testing::logText().size();
    // Four rows: "u1" has two waiting warnings and one fired, and "u2" has one that must not
    // appear in the lists below.
    auto a = save("u1", "cu2409", false);
    save("u2", "cu2409", false);
    auto c = save("u1", "al2409", true);
    auto d = save("u1", "zn2409", false);

    EXPECT_TRUE(PriceWarningModel::listForUser(false, db_).empty());  // nobody logged in

    login("u1");
    auto waiting = PriceWarningModel::listForUser(false, db_);
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0]->id, a->id);
    EXPECT_EQ(waiting[1]->id, d->id);
    auto fired = PriceWarningModel::listForUser(true, db_);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->id, c->id);

    PriceWarningModel::remove(a->id, db_);
    // Removing an unknown id changes nothing and must not log a database error. Of the four rows
    // only the one with a known id goes, which leaves three.
    PriceWarningModel::remove("no such id", db_);
    EXPECT_EQ(PriceWarningModel::listForUser(false, db_).size(), 1u);
    EXPECT_EQ(count("price_warnings"), 3);
    EXPECT_EQ(testing::logText().find("[DB ERROR]", logBefore), std::string::npos);
}

}  // namespace
}  // namespace fc
