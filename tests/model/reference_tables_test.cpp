/*
 * Checks how exchange, commodity and contract lists go from JSON into SQLite and come back through
 * the models' look-ups. Most tests decode or build a list, write it with the fixture's `replace`,
 * and compare the rows read back, including their order, since a repeated key moves its row to the
 * end. Others force a write to fail and expect the old rows to remain, read SQLite's query plan
 * for index use, or query a database that could not be opened.
 */
#include <gtest/gtest.h>

#include "base/json_codec.h"
#include "model/commodity_model.h"
#include "model/contract_model.h"
#include "model/exchange_model.h"
#include "model/watchlist_model.h"
#include "reference_db.h"

namespace fc::testing {
namespace {

// Takes both parsing and decoding for granted through value(), so it suits only text that must
// decode; failures are tested with json::decode directly.
template <class T>
std::vector<T> decodedList(std::string_view text) {
    return json::decode<std::vector<T>>(json::parse(text).value()).value();
}

// Copies the records out of their pointers, so that a comparison is by content; comparing the
// shared pointers would compare addresses.
template <class T>
std::vector<T> values(const std::vector<std::shared_ptr<const T>>& rows) {
    std::vector<T> out;
    for (const auto& r : rows) out.push_back(*r);
    return out;
}

using ExchangeTableTest = ReferenceDBTest;
using CommodityTableTest = ReferenceDBTest;
using ContractTableTest = ReferenceDBTest;

// The number 12 is stored as the text "12", and the unknown key "other" is ignored.
TEST_F(ExchangeTableTest, StoresTheServersListAndFindsById) {
    auto list = decodedList<ExchangeModel>(
        R"([{"exchangeId":12,"exchangeCode":"SHFE","exchangeName":"上期所","other":1},
            {"exchangeId":"D","exchangeCode":null},
            {"exchangeId":12,"exchangeCode":"SHFE2","exchangeName":"上期所2"}])");
    // A null code and an absent name both decode to empty text.
    EXPECT_EQ(list[1], exchange("D", "", ""));
    replace(list);

    // A repeated id keeps the later record, which the replacement wrote last.
    EXPECT_EQ(values(ExchangeModel::all(db_)),
              (std::vector{exchange("D", ""), exchange("12", "SHFE2", "上期所2")}));
    EXPECT_EQ(ExchangeModel::find("12", db_)->exchangeCode, "SHFE2");
    // No row has an empty id here, so the empty id is an ordinary miss and not a wildcard.
    EXPECT_EQ(ExchangeModel::find("", db_), nullptr);
    EXPECT_FALSE(json::decode<ExchangeModel>(json::parse("[1]").value()));
}

TEST_F(ExchangeTableTest, PseudoExchangesAreKnownByIdentityOnly) {
    const auto& watchlist = ExchangeModel::watchlist();
    // Compares pointers: repeated calls must hand out the same object, because that address is
    // what tells the pseudo exchange apart.
    EXPECT_EQ(watchlist, ExchangeModel::watchlist());
    EXPECT_EQ(*watchlist, exchange("", "", "自选合约"));
    EXPECT_EQ(ExchangeModel::mainContracts()->exchangeName, "主力合约");
    EXPECT_EQ(ExchangeModel::mainSeries()->exchangeName, "主连合约");

    // A stored exchange with the same fields is another exchange.
    replace(std::vector{exchange("", "", "自选合约")});
    auto stored = ExchangeModel::find("", db_);
    ASSERT_NE(stored, nullptr);
    // The fields are equal but the pointers differ, so code that recognises the watchlist must
    // compare the pointer and not the empty id.
    EXPECT_NE(stored, watchlist);
    EXPECT_EQ(ExchangeModel::all(db_).size(), 1u);
}

// The key is the pair of product and exchange. Of the four records, "cu" at A occurs twice, so
// three rows remain: "cu" at B, "al" at A, and the later "cu" at A.
TEST_F(CommodityTableTest, AProductIsKeyedByItsExchange) {
    auto list = decodedList<CommodityModel>(
        R"([{"productId":"cu","exchangeId":"A","multiple":"10","productName":"铜"},
            {"productId":"cu","exchangeId":"B","precisions":2},
            {"productId":"al","exchangeId":"A"},
            {"productId":"cu","exchangeId":"A","multiple":5}])");
    // The text "10" converts to a number, and the absent precisions become 0.
    EXPECT_EQ(list[0].multiple, 10.0);
    EXPECT_EQ(list[0].precisions, 0);
    replace(list);

    EXPECT_EQ(CommodityModel::find("cu", "B", db_)->precisions, 2);
    EXPECT_EQ(CommodityModel::find("cu", "A", db_)->multiple, 5.0);  // the later record
    EXPECT_EQ(CommodityModel::find("cu", "C", db_), nullptr);
    // "al" comes before "cu" because the second "cu" record replaced the first and took its place
    // at the end.
    EXPECT_EQ(values(CommodityModel::listOfExchange("A", db_)), (std::vector{list[2], list[3]}));
    // No exchange given means no filter, so the rows of A and B come back together in table order.
    EXPECT_EQ(values(CommodityModel::listOfExchange(std::nullopt, db_)),
              (std::vector{list[1], list[2], list[3]}));
    EXPECT_TRUE(CommodityModel::listOfExchange("none", db_).empty());
}

TEST_F(CommodityTableTest, EveryValueReadsBackAsStored) {
    // The values differ from one another, so two columns swapped in writing or reading would show
    // up. They are given by position and follow the declaration order of the members.
    CommodityModel c{"p", "pc", "铜", "e", "CNY", "人民币", 1, 12.5, 3, "0.5", "s", "t", "w"};
    replace(std::vector{c});
    EXPECT_EQ(*CommodityModel::find("p", "e", db_), c);
}

TEST_F(ContractTableTest, DecodesEveryKeyLeniently) {
    // A single odd value must not lose the record: absent and null fields take their defaults, and
    // numbers and text convert into each other where the field allows it.
    auto list = decodedList<ContractModel>(
        R"([{"contractId":"a"},{"contractId":"b","isMain":null},{"contractId":"c","isMain":1},
            {"contractId":"d","isMain":"true"},{"contractId":"e","isMain":2},
            {"contractId":7,"precisions":"2","multiple":"10","isTrade":true}])");
    std::vector<bool> isMain;
    for (const auto& c : list) isMain.push_back(c.isMain);
    // Only the number 1 counts as true here; absent, null, the text "true" and the number 2 give
    // false.
    EXPECT_EQ(isMain, (std::vector<bool>{false, false, true, false, false, false}));
    EXPECT_EQ(list[5].contractId, "7");
    EXPECT_EQ(list[5].precisions, 2);
    EXPECT_EQ(list[5].multiple, 10.0);
    // The JSON value true is stored as 1, since isTrade is a number and not a flag.
    EXPECT_EQ(list[5].isTrade, 1);
}

TEST_F(ContractTableTest, EveryValueReadsBackAsStored) {
    // Filled by position, so a member added or moved in ContractModel shifts the values after it
    // and this list must follow.
    ContractModel c{"id",  "cu2405", "沪铜2405", "CU2405", "cu05", "2024-05-15",
                    "pid", "cu",     "沪铜",     "SHFE",   "CNY",  "人民币",
                    1,     5.5,      2,          "10",     "r",    "t",
                    "w",   1,        "限价",     0,        "否",   1,
                    "是",  0,        true};
    replace(std::vector{c});
    EXPECT_EQ(*ContractModel::find("id", db_), c);
}

TEST_F(ContractTableTest, Lookups) {
    // Six records give five rows. Id "2" is written twice, so its row ends up behind "5", and the
    // expected lists below depend on that order.
    replace(std::vector{
        contract("1", "cu2405", "cu", "SHFE"), contract("2", "cu2406", "cu", "SHFE", true),
        contract("3", "cu2407", "cu", "SHFE", true), contract("4", "cu2405", "cu", "INE"),
        contract("5", "al2405", "al", "SHFE"),
        contract("2", "cu2406", "cu", "SHFE", true),  // moves to the end
    });
    // Reduces rows to their ids and keeps their order, so the checks cover the sorting as well as
    // the selection.
    auto ids = [](const std::vector<std::shared_ptr<const ContractModel>>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r->contractId);
        return out;
    };
    EXPECT_EQ(ids(ContractModel::query(std::nullopt, db_)),
              (std::vector<std::string>{"1", "3", "4", "5", "2"}));
    // "2" was written before "3" in the list but follows it here, because its repeat moved it.
    EXPECT_EQ(ids(ContractModel::query(db::Filter("isMain", true), db_)),
              (std::vector<std::string>{"3", "2"}));
    EXPECT_EQ(ids(ContractModel::query(db::Filter("exchangeId", "INE"), db_)),
              (std::vector<std::string>{"4"}));
    // Both parts of the commodity's key count: "4" is also "cu" but belongs to INE, and "5" is at
    // SHFE but is "al".
    EXPECT_EQ(ids(ContractModel::listOfCommodity(commodity("cu", "SHFE"), db_)),
              (std::vector<std::string>{"1", "3", "2"}));

    // A main-series entry finds the first main contract of the product; a contract entry looks
    // at the id alone.
    EXPECT_EQ(ContractModel::findForWatchlist({"", "cu", 1, ""}, db_)->contractId, "3");
    // The product "al" has a contract, but none marked as main, so there is nothing to return.
    EXPECT_EQ(ContractModel::findForWatchlist({"", "al", 1, ""}, db_), nullptr);
    EXPECT_EQ(ContractModel::findForWatchlist({"", "1", 0, ""}, db_)->contractId, "1");
    // No contract has the id "cu", and the value 2 does not search by product, which would have
    // found "3".
    EXPECT_EQ(ContractModel::findForWatchlist({"", "cu", 2, ""}, db_), nullptr);

    // An empty list is a valid replacement and clears the table.
    replace(std::vector<ContractModel>{});
    EXPECT_EQ(ContractModel::find("1", db_), nullptr);
    EXPECT_TRUE(ContractModel::query(std::nullopt, db_).empty());
}

// The look-up by code is served from memory: every write of the table through its operations,
// committed or rolled back, is seen by the next look-up, and until then it hands out the same
// record.
TEST_F(ContractTableTest, TheLookUpByCodeFollowsEveryWriteOfTheTable) {
    // Turns a miss into "none", so the checks can compare text without dereferencing a null
    // pointer.
    const auto idByCode = [&](std::string_view code) {
        auto found = ContractModel::findByCode(code, db_);
        return found ? found->contractId : std::string("none");
    };
    replace(std::vector{contract("1", "cu2405", "cu", "SHFE"),
                        contract("2", "cu2406", "cu", "SHFE"),
                        contract("3", "cu2405", "cu", "INE")});
    EXPECT_EQ(idByCode("cu2405"), "1");  // the first in table order
    EXPECT_EQ(idByCode("cu2406"), "2");
    // The whole code must match; "cu" is only a prefix of the stored codes.
    EXPECT_EQ(idByCode("cu"), "none");
    // Compares the two pointers, not the contents: with no write in between, both look-ups must
    // return the same object.
    EXPECT_EQ(ContractModel::findByCode("cu2406", db_), ContractModel::findByCode("cu2406", db_));

    replace(std::vector{contract("4", "cu2406", "cu", "SHFE")});
    // The code now belongs to another row, so a record remembered from before the replacement
    // would give "2".
    EXPECT_EQ(idByCode("cu2406"), "4");
    EXPECT_EQ(idByCode("cu2405"), "none");

    // A replacement that fails is rolled back: the look-up reads the rows as they were.
    refuseInserts("contracts", "contractId");
    // The first row is accepted and the second refused, so the failure comes after the table has
    // already been changed inside the transaction.
    EXPECT_FALSE(db_.transaction([&](db::Connection& c) {
        return ContractModel::replaceRows(
            c, {contract("5", "al2405", "al", "SHFE"), contract(kRefused, "", "", "")});
    }));
    EXPECT_EQ(idByCode("cu2406"), "4");
    // Row "5" was inserted before the failure; neither the table nor the look-up's memory may keep
    // it.
    EXPECT_EQ(idByCode("al2405"), "none");

    // A plain insert, not a replacement, must also reach the look-up. The trigger is still in
    // place but lets this row through, as its id is not kRefused.
    ASSERT_TRUE(db_.insert(ContractModel::table(), contract("6", "al2405", "al", "SHFE")));
    EXPECT_EQ(idByCode("al2405"), "6");

    replace(std::vector<ContractModel>{});
    EXPECT_EQ(idByCode("cu2406"), "none");
}

// One row of SQLite's query plan.
struct PlanStep {
    std::string detail;
    // The name must equal the "detail" column that EXPLAIN QUERY PLAN returns, as the rows are
    // read through these fields.
    static constexpr auto jsonFields() {
        return json::fields(json::flex("detail", &PlanStep::detail));
    }
};

// Screens look rows up by code one at a time: none of these look-ups may scan its table.
TEST_F(ReferenceDBTest, LookupsByCodeUseAnIndex) {
    // These texts are planned exactly as written here, so a look-up changed in a model needs its
    // text changed here too.
    const char* lookups[] = {
        R"(SELECT * FROM "contracts" WHERE "contractCode" = ?)",
        R"(SELECT * FROM "contracts" WHERE "contractId" = ?)",
        R"(SELECT * FROM "contracts" WHERE "productId" = ? AND "isMain" = ? ORDER BY rowid)",
        R"(SELECT * FROM "contracts" WHERE "exchangeId" = ? AND "productId" = ? ORDER BY rowid)",
        R"(SELECT * FROM "contracts" WHERE "exchangeId" = ? ORDER BY "productId", rowid)",
        R"(SELECT * FROM "commodities" WHERE "productId" = ? AND "exchangeId" = ?)",
        R"(SELECT * FROM "commodities" WHERE "exchangeId" = ? ORDER BY rowid)",
        R"(SELECT * FROM "exchanges" WHERE "exchangeId" = ?)",
    };
    for (const char* sql : lookups) {
        // One value per placeholder: a text with " AND " has two, the others one. A look-up with
        // three conditions would need this count extended.
        std::vector<db::SqlValue> values(
            std::string_view(sql).find(" AND ") != std::string_view::npos ? 2 : 1,
            db::SqlValue("a"));
        auto plan = db_.rows<PlanStep>(std::string("EXPLAIN QUERY PLAN ") + sql, values);
        // Stops before plan[0] is read from an empty list.
        ASSERT_FALSE(plan.empty()) << sql;
        // The first step tells how the table is reached; a separate sort for ORDER BY would be a
        // later step.
        EXPECT_NE(plan[0].detail.find("USING INDEX"), std::string::npos)
            << sql << ": " << plan[0].detail;
    }
}

// Each table starts with one row. The replacement then offers a good row followed by a refused
// one, so it fails halfway, and the starting row must be back with no trace of "new".
TEST_F(ReferenceDBTest, AFailingReplacementKeepsThePreviousRows) {
    replace(std::vector{exchange("E", "E")});
    replace(std::vector{commodity("P", "E")});
    replace(std::vector{contract("C", "C", "P", "E")});
    refuseInserts("exchanges", "exchangeId");
    refuseInserts("commodities", "productId");
    refuseInserts("contracts", "contractId");

    // Takes the model type from the list, so one lambda serves the three tables, and returns the
    // transaction's result instead of asserting success as `replace` does.
    auto replaceWithARefusedRow = [&](auto list) {
        using T = typename decltype(list)::value_type;
        return db_.transaction([&](db::Connection& c) { return T::replaceRows(c, list); });
    };
    auto r = replaceWithARefusedRow(std::vector{exchange("new", ""), exchange(kRefused, "")});
    ASSERT_FALSE(r);
    // The text given to RAISE in the trigger must arrive unchanged as the error's message.
    EXPECT_EQ(r.error().message, "refused");
    EXPECT_FALSE(
        replaceWithARefusedRow(std::vector{commodity("new", ""), commodity(kRefused, "")}));
    EXPECT_FALSE(replaceWithARefusedRow(
        std::vector{contract("new", "", "", ""), contract(kRefused, "", "", "")}));

    EXPECT_EQ(values(ExchangeModel::all(db_)), std::vector{exchange("E", "E")});
    EXPECT_EQ(values(CommodityModel::listOfExchange(std::nullopt, db_)),
              std::vector{commodity("P", "E")});
    EXPECT_EQ(values(ContractModel::query(std::nullopt, db_)),
              std::vector{contract("C", "C", "P", "E")});
}

// Uses no fixture, because the fixture's database opens successfully.
TEST(ReferenceTablesClosedTest, WithoutADatabaseLookupsAreEmpty) {
    TempDir dir;
    // The directory "missing" is never created, so SQLite cannot create the file in it and the
    // open fails.
    DB closed(dir.path() / "missing" / "db.sqlite3");
    // The checks below mean something only on a closed database: an open one without rows could
    // give the same empty answers.
    ASSERT_FALSE(closed.isOpen());
    EXPECT_TRUE(ExchangeModel::all(closed).empty());
    EXPECT_EQ(ExchangeModel::find("E", closed), nullptr);
    EXPECT_TRUE(CommodityModel::listOfExchange(std::nullopt, closed).empty());
    EXPECT_EQ(CommodityModel::find("P", "E", closed), nullptr);
    EXPECT_TRUE(ContractModel::query(std::nullopt, closed).empty());
    EXPECT_EQ(ContractModel::findForWatchlist({"", "C", 0, ""}, closed), nullptr);
}

}  // namespace
}  // namespace fc::testing
