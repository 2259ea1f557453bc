// The shell's shared list and text helpers: rows grouped by product, the watchlist as rows, the
// two sides of a stop-loss order, and the one-line summary of an order.

#include "shell/order_texts.h"

#include <gtest/gtest.h>

#include "db/db.h"
#include "model/contract_cell_model.h"
#include "model/contract_model.h"
#include "model/env.h"
#include "model/reference_tables.h"
#include "model/stop_loss.h"
#include "model/trade_enums.h"
#include "model/user_info.h"
#include "model/watchlist_model.h"
#include "store/commodity_setting.h"
#include "store/settings_tables.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

// contract("au", 2506) has the code and id "au2506" and the product "au". The name starts with
// "AU" whatever the product, so compare codes, not names, when products are mixed.
std::shared_ptr<const ContractModel> contract(const std::string& product, int month,
                                              bool isMain = false) {
    auto c = std::make_shared<ContractModel>();
    c->contractCode = c->contractId = product + std::to_string(month);
    c->contractName = "AU" + std::to_string(month);
    c->productCode = c->productId = product;
    c->exchangeId = "SHFE";
    c->isMain = isMain;
    return c;
}

class OrderTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reference tables hold the contracts and the watchlist, the settings tables the
        // points per commodity; both go into one database, so each test can use either kind.
        auto tables = referenceTables();
        for (const auto* t : settingsTables()) tables.push_back(t);
        db.createTables(tables);
    }
    // The logged-in user is global state, set by the watchlist test; without the reset it would
    // carry over into the next test.
    void TearDown() override { Env::reset(); }

    fc::testing::TempDir dir;
    // Declared after the directory because its path is needed here. Members are destroyed in
    // reverse order, so the database goes before the directory that holds its file.
    DB db{dir.path() / "db.sqlite3"};
};

TEST_F(OrderTextsTest, RowsAreGroupedByProductInOrderOfFirstAppearance) {
    std::vector<std::shared_ptr<ContractCellModel>> cells;
    // Products alternate on purpose: au, ag, au, cu, ag. Grouping pulls au3 up behind au1 and ag5
    // behind ag2, while the groups keep the order au, ag, cu and each group its own order.
    for (auto [product, month] : {std::pair{"au", 1}, {"ag", 2}, {"au", 3}, {"cu", 4}, {"ag", 5}})
        cells.push_back(std::make_shared<ContractCellModel>(contract(product, month), false));
    std::vector<std::string> codes;
    for (const auto& row : groupCellsByProduct(cells)) codes.push_back(row->contract->contractCode);
    EXPECT_EQ(codes, (std::vector<std::string>{"au1", "au3", "ag2", "ag5", "cu4"}));
}

TEST_F(OrderTextsTest, TheWatchlistSkipsEntriesWhoseContractIsGone) {
    UserInfo user;
    // Must equal the userId of the rows inserted below, as the watchlist belongs to a user.
    user.userId = "u1";
    user.token = "t";
    Env::setUserInfo(std::make_shared<const UserInfo>(user));
    std::vector<ContractModel> contracts{*contract("au", 2506, true), *contract("ag", 2506)};
    ASSERT_TRUE(db.transaction(
        [&](db::Connection& c) { return ContractModel::replaceRows(c, contracts); }));
    // The key's meaning depends on the last number: with 0 it is a contract code, with 1 a
    // product, whose main contract is looked up. So "au" finds au2506, the one saved with isMain,
    // and "gone2501" finds nothing.
    for (auto [id, key, main] :
         {std::tuple{"1", "ag2506", 0}, {"2", "gone2501", 0}, {"3", "au", 1}})
        ASSERT_TRUE(WatchlistModel::insert({id, key, main, "u1"}, db));

    const auto rows = loadWatchlistCellModels(db);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->contract->contractCode, "ag2506");
    EXPECT_FALSE(rows[0]->isMainSeriel);
    EXPECT_EQ(rows[1]->contract->contractCode, "au2506");
    EXPECT_TRUE(rows[1]->isMainSeriel);
}

TEST_F(OrderTextsTest, AnOrderWithBothPricesBecomesAStopLossRowThenATakeProfitRow) {
    struct Case {
        const char* loss;
        const char* profit;
        std::vector<std::pair<std::string, std::string>> rows;
    };
    // Only an order whose two prices are both numbers other than zero is split. "abc" is no number
    // and "0.0" is zero despite not being the text "0", so those orders come back as one row with
    // their prices untouched.
    const Case cases[] = {
        {"3500", "", {{"3500", ""}}},
        {"3500", "3600", {{"3500", "0"}, {"0", "3600"}}},
        {"abc", "3600", {{"abc", "3600"}}},
        {"0.0", "3600", {{"0.0", "3600"}}},
    };
    for (const auto& c : cases) {
        RspStopLoss order;
        order.triggerLossPrice = c.loss;
        order.triggerProfitPrice = c.profit;
        order.floatLoss = "5";
        const auto rows = groupStopLossOrders({order});
        std::vector<std::pair<std::string, std::string>> prices;
        for (const auto& row : rows)
            prices.emplace_back(row.triggerLossPrice, row.triggerProfitPrice);
        EXPECT_EQ(prices, c.rows) << c.loss << " / " << c.profit;
        // After a split the floating loss stays with the stop-loss row and the take-profit row
        // gets "0", so the 5 is not counted twice.
        if (rows.size() == 2) {
            EXPECT_EQ(rows[0].floatLoss, "5");
            EXPECT_EQ(rows[1].floatLoss, "0");
        }
    }
}

TEST_F(OrderTextsTest, TheOrderSummaryAddsThePointsOnlyWhenTheSettingApplies) {
    auto au = contract("au", 2412);
    // No setting has been saved yet, so this is the plain form: name, price, direction, number of
    // lots.
    EXPECT_EQ(orderSummaryText(*au, "2650.5", Direction::sell, 1, db), "AU2412, 2650.5, 卖, 1手");

    CommoditySetting setting;
    setting.exchangeNo = "SHFE";
    setting.commodityNo = "au";
    setting.stopLossPoint = 10;
    // A take-profit of zero points is left out of the text, so only the stop-loss part is expected
    // below.
    setting.takeProfitPoint = 0;
    setting.isApply = true;
    ASSERT_TRUE(CommoditySetting::save(setting, db));
    EXPECT_EQ(orderSummaryText(*au, "2650.5", Direction::buy, 2, db),
              "AU2412, 2650.5, 买, 2手, 止损点数 10");
    // Saved again under the same exchange and commodity. The 10 points are still in the setting,
    // but with isApply off the summary ignores them.
    setting.isApply = false;
    ASSERT_TRUE(CommoditySetting::save(setting, db));
    EXPECT_EQ(orderSummaryText(*au, "2650.5", Direction::buy, 2, db), "AU2412, 2650.5, 买, 2手");
}

}  // namespace
}  // namespace fc
