/*
 * Checks how per-commodity order settings are saved and read back, over a database seeded with two
 * exchanges and three commodities. A setting is keyed by product id and exchange id together, so
 * the tests save through one path and read through the others: by contract, by key and through the
 * exchange list. Where no row exists, the contract lookup falls back to the defaults, while the
 * lookup by key returns nothing.
 */
#include "store/commodity_setting.h"

#include <gtest/gtest.h>

#include "model/commodity_model.h"
#include "model/contract_model.h"
#include "model/exchange_model.h"
#include "store/settings_db.h"

namespace fc {
namespace {

class CommoditySettingTest : public testing::SettingsDBTest {
protected:
    CommoditySettingTest() {
        // Product ids and codes differ, and two exchanges list the product id "CU".
        std::vector<ExchangeModel> exchanges{{"E1", "SHFE", "上期所"}, {"E2", "LME", "伦敦"}};
        std::vector<CommodityModel> commodities{commodity("CU", "E1", "cu", "沪铜", "10"),
                                                commodity("AL", "E1", "al", "沪铝", "5"),
                                                commodity("CU", "E2", "CA", "伦铜", "0.5")};
        // Both tables are filled in one transaction, and an error from the first ends it before
        // the second is tried. EXPECT is used because ASSERT returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(db_.transaction([&](db::Connection& c) -> Result<void> {
            if (auto r = ExchangeModel::replaceRows(c, exchanges); !r) return r;
            return CommodityModel::replaceRows(c, commodities);
        }));
    }

    static CommodityModel commodity(std::string id, std::string exchange, std::string code,
                                    std::string name, std::string tick) {
        CommodityModel c;
        c.productId = std::move(id);
        c.exchangeId = std::move(exchange);
        c.productCode = std::move(code);
        c.productName = std::move(name);
        c.tickSize = std::move(tick);
        return c;
    }

    static ContractModel contractOf(std::string productId, std::string exchangeId) {
        ContractModel c;
        // Must come before the move below, which leaves productId unspecified; "CU" gives
        // "CU2409".
        c.contractCode = productId + "2409";
        c.productId = std::move(productId);
        c.productCode = "other";  // the contract's product code plays no part
        c.exchangeId = std::move(exchangeId);
        return c;
    }

    // Joins overprice points, lots, take-profit points, stop-loss points and the apply flag, in
    // that order; an untouched setting reads "20,1,0,0,no".
    static std::string numbers(const CommoditySetting& s) {
        return std::to_string(s.overpricePoint) + "," + std::to_string(s.handNumber) + "," +
               std::to_string(s.takeProfitPoint) + "," + std::to_string(s.stopLossPoint) + "," +
               (s.isApply ? "yes" : "no");
    }
};

TEST_F(CommoditySettingTest, WhatTheScreensSaveIsWhatTheOrdersOfItsContractsUse) {
    auto exchanges = PriceSettingModel::all(db_);
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[0]->exchangeCode, "SHFE");
    EXPECT_FALSE(exchanges[0]->isChecked);
    // Kept as a reference because its address is compared further down.
    const auto& items = exchanges[0]->items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->commodityName, "沪铜");
    EXPECT_EQ(items[0]->ticksize, "10");
    EXPECT_EQ(numbers(*items[0]), "20,1,0,0,no");

    // The edit changes only the record in memory; the lookups below see 3 lots because the save
    // wrote it to db_.
    items[0]->handNumber = 3;  // edited on the screen, saved at once
    ASSERT_TRUE(CommoditySetting::save(*items[0], db_));

    EXPECT_EQ(numbers(CommoditySetting::settingOf(contractOf("CU", "E1"), db_)), "20,3,0,0,no");
    EXPECT_EQ(numbers(*CommoditySetting::find("CU", "E1", db_)), "20,3,0,0,no");
    // The same product id on another exchange keeps its own (default) setting.
    EXPECT_EQ(numbers(CommoditySetting::settingOf(contractOf("CU", "E2"), db_)), "20,1,0,0,no");
    EXPECT_FALSE(CommoditySetting::find("CU", "E2", db_));

    // The list hands out the same records on every access, and a new list reads the row.
    EXPECT_EQ(&exchanges[0]->items(), &items);
    // The list is copied, since the vector returned by all() is a temporary that ends with this
    // statement.
    auto again = PriceSettingModel::all(db_)[0]->items();
    EXPECT_EQ(numbers(*again[0]), "20,3,0,0,no");
    EXPECT_EQ(again[0]->commodityName, "沪铜");
}

TEST_F(CommoditySettingTest, SavingACommodityAgainReplacesItsRow) {
    CommoditySetting s;
    s.exchangeNo = "E1";
    s.commodityNo = "AL";
    s.stopLossPoint = 5;
    ASSERT_TRUE(CommoditySetting::save(s, db_));
    s.isApply = true;
    s.overpricePoint = 2;
    ASSERT_TRUE(CommoditySetting::save(s, db_));
    // Only the exchange differs, so this save adds a second row, whereas the two saves before it
    // share one: 2 rows in all.
    CommoditySetting other = s;
    other.exchangeNo = "E2";
    ASSERT_TRUE(CommoditySetting::save(other, db_));

    EXPECT_EQ(count("commodity_settings"), 2);
    auto found = CommoditySetting::find("AL", "E1", db_);
    ASSERT_TRUE(found);
    // The second save's values together with the stop-loss of 5 set before the first; lots and
    // take-profit keep their defaults.
    EXPECT_EQ(numbers(*found), "2,1,0,5,yes");
    EXPECT_EQ(found->commodityName, std::nullopt);  // not stored
    EXPECT_EQ(found->ticksize, "");
}

TEST_F(CommoditySettingTest, WithoutADatabaseEveryReaderGetsTheDefaults) {
    DB closed = closedDB();
    EXPECT_FALSE(CommoditySetting::save(CommoditySetting{}, closed));
    EXPECT_EQ(numbers(CommoditySetting::settingOf(contractOf("CU", "E1"), closed)), "20,1,0,0,no");
    EXPECT_TRUE(CommoditySetting::settingsOfExchange("E1", closed).empty());
    // An exchange without settings gives an empty list even when the database is open.
    EXPECT_TRUE(CommoditySetting::settingsOfExchange("E9", db_).empty());
    const auto& d = CommoditySetting::defaultSetting();
    EXPECT_EQ(d.exchangeNo, "");
    EXPECT_EQ(d.commodityNo, "");
    EXPECT_EQ(numbers(d), "20,1,0,0,no");
}

}  // namespace
}  // namespace fc
