/*
 * Reads and replaces the contract table and answers look-ups by id, code, watchlist entry,
 * commodity and exchange. Most look-ups run a query, while the one by code goes through an
 * in-memory index cached under the table's name. The index is built by one reader, either on
 * demand in findByCode or ahead of time by keepIndexByCode on the connection that has just written
 * the table. For that, keepIndexByCode must run after replaceRows, on the same connection.
 */
#include "model/contract_model.h"

#include <functional>
#include <string>
#include <unordered_map>

#include "db/row_codec.h"
#include "model/commodity_model.h"
#include "model/shared_rows.h"
#include "model/watchlist_model.h"

namespace fc {

namespace {

// The contracts of the table by code, the first in table order for a code that repeats: the
// look-up by code of every trade row and order notice, kept in memory between reloads of the
// code table.
struct ContractsByCode {
    // The transparent hash, together with std::equal_to<>, lets the map be searched with a
    // string_view without building a std::string for each look-up.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, std::shared_ptr<const ContractModel>, TextHash, std::equal_to<>>
        byCode;
};

// The index of the table as `c` reads it.
Result<ContractsByCode> readIndexByCode(db::Connection& c) {
    // The order by rowid is what makes "first" well defined for a repeated code; without it SQLite
    // may return the rows in another order.
    auto rows = c.sharedRows<ContractModel>(R"(SELECT * FROM "contracts" ORDER BY rowid)");
    if (!rows) return rows.error();
    ContractsByCode index;
    index.byCode.reserve(rows->size());
    for (auto& row : *rows) {
        // try_emplace leaves an existing entry alone: with codes A, B, A the third row is dropped
        // and the first A stays.
        index.byCode.try_emplace(row->contractCode, std::move(row));  // the first one counts
    }
    return index;
}

}  // namespace

const db::TableSchema& ContractModel::table() {
    // Contracts are looked up by code, and listed by commodity and by exchange.
    static const auto schema = db::tableSchema<ContractModel>(
        "contracts", {{"contractId"}},
        {{"contractCode"}, {"productId"}, {"exchangeId", "productId"}});
    return schema;
}

Result<void> ContractModel::replaceRows(db::Connection& conn,
                                        const std::vector<ContractModel>& list) {
    // The delete has already run when an insert fails, so the caller's transaction has to be
    // rolled back to keep the old rows.
    if (auto r = conn.execute(R"(DELETE FROM "contracts")"); !r) return r;
    return conn.insertAll(table(), list);
}

std::shared_ptr<const ContractModel> ContractModel::find(std::string_view contractId, DB& db) {
    return sharedRow(db.firstRow<ContractModel>(
        R"(SELECT * FROM "contracts" WHERE "contractId" = ?)", {contractId}));
}

std::shared_ptr<const ContractModel> ContractModel::findByCode(std::string_view contractCode,
                                                               DB& db) {
    // The cache key must be the same name that keepIndexByCode stores under, or the prepared index
    // would not be found here.
    const auto index = db.tableCache<ContractsByCode>(table().name, readIndexByCode);
    if (!index) return nullptr;
    const auto found = index->byCode.find(contractCode);
    // The caller gets shared ownership, so the record stays valid after the index is replaced.
    return found != index->byCode.end() ? found->second : nullptr;
}

void ContractModel::keepIndexByCode(db::Connection& conn) {
    auto index = readIndexByCode(conn);
    if (!index) return Log::dbError(index.error());
    conn.keepTableCache(table().name, std::make_shared<const ContractsByCode>(std::move(*index)));
}

std::shared_ptr<const ContractModel> ContractModel::findForWatchlist(const WatchlistModel& entry,
                                                                     DB& db) {
    // Here `contractId` holds a product id, so looking it up as a contract id would search the
    // wrong column.
    if (entry.isMainConnection == 1) {
        return sharedRow(db.firstRow<ContractModel>(
            R"(SELECT * FROM "contracts" WHERE "productId" = ? AND "isMain" = ? ORDER BY rowid)",
            {entry.contractId, true}));
    }
    return find(entry.contractId, db);
}

std::vector<std::shared_ptr<const ContractModel>> ContractModel::listOfCommodity(
    const CommodityModel& commodity, DB& db) {
    return db.sharedRows<ContractModel>(
        R"(SELECT * FROM "contracts" WHERE "exchangeId" = ? AND "productId" = ? ORDER BY rowid)",
        {commodity.exchangeId, commodity.productId});
}

std::vector<std::shared_ptr<const ContractModel>> ContractModel::listOfExchangeByCommodity(
    std::string_view exchangeId, DB& db) {
    // Sorting by product first keeps each commodity's contracts adjacent, so a caller can split
    // the list in one pass.
    return db.sharedRows<ContractModel>(
        R"(SELECT * FROM "contracts" WHERE "exchangeId" = ? ORDER BY "productId", rowid)",
        {exchangeId});
}

std::vector<std::shared_ptr<const ContractModel>> ContractModel::query(
    const std::optional<db::Filter>& filter, DB& db) {
    return sharedRows(db.select<ContractModel>(table(), filter.value_or(db::Filter())));
}

}  // namespace fc
