/*
 * Gives a test its own SQLite file in a temporary directory, plus short builders for the records
 * it stores. The constructor creates the tables before the test body runs. A test then writes rows
 * through `replace`, one transaction per call, and can make later writes fail by setting a trigger
 * with `refuseInserts`. The login is kept in Env, outside the fixture object, so the destructor
 * resets it for the next test.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "db/db.h"
#include "model/commodity_model.h"
#include "model/contract_model.h"
#include "model/env.h"
#include "model/exchange_model.h"
#include "model/reference_tables.h"
#include "model/watchlist_model.h"
#include "support/temp_dir.h"

namespace fc::testing {

// A fresh database file with the reference tables; nobody logged in.
class ReferenceDBTest : public ::testing::Test {
protected:
    ReferenceDBTest() : db_(dir_.path() / "db.sqlite3") { db_.createTables(referenceTables()); }
    ~ReferenceDBTest() override { Env::reset(); }

    static void login(std::string userId) {
        UserInfo user;
        user.userId = std::move(userId);
        user.token = "t";
        Env::setUserInfo(std::make_shared<const UserInfo>(std::move(user)));
    }

    template <class T>
    void replace(const std::vector<T>& list) {
        // A failed ASSERT leaves only this helper, so the calling test still goes on.
        ASSERT_TRUE(db_.transaction([&](db::Connection& c) { return T::replaceRows(c, list); }));
    }

    // Makes every insert into `table` of a row whose `column` holds kRefused fail.
    static constexpr const char* kRefused = "refused";
    void refuseInserts(const std::string& table, const std::string& column) {
        // The literal 'refused' is kRefused spelled out in SQL and must change with it.
        ASSERT_TRUE(db_.execute("CREATE TRIGGER \"refuse_" + table + "\" BEFORE INSERT ON \"" +
                                table + "\" WHEN NEW.\"" + column +
                                "\" = 'refused' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }

    // Must stay before db_: the path is needed to open the database, and the directory then
    // outlives it on destruction.
    TempDir dir_;
    DB db_;
};

inline ExchangeModel exchange(std::string id, std::string code, std::string name = "") {
    return ExchangeModel{std::move(id), std::move(code), std::move(name)};
}

inline CommodityModel commodity(std::string productId, std::string exchangeId,
                                std::string productCode = "", std::string productName = "") {
    CommodityModel c;
    c.productId = std::move(productId);
    c.exchangeId = std::move(exchangeId);
    c.productCode = std::move(productCode);
    c.productName = std::move(productName);
    return c;
}

inline ContractModel contract(std::string contractId, std::string contractCode,
                              std::string productId, std::string exchangeId, bool isMain = false,
                              std::string productCode = "") {
    ContractModel c;
    c.contractId = std::move(contractId);
    c.contractCode = std::move(contractCode);
    c.productId = std::move(productId);
    c.exchangeId = std::move(exchangeId);
    c.isMain = isMain;
    c.productCode = std::move(productCode);
    return c;
}

}  // namespace fc::testing
