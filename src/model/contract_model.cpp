#include "model/contract_model.h"

#include "db/row_codec.h"
#include "model/commodity_model.h"
#include "model/shared_rows.h"
#include "model/watchlist_model.h"

namespace fc {

const db::TableSchema& ContractModel::table() {
    // Contracts are looked up by code, and listed by commodity.
    static const auto schema = db::tableSchema<ContractModel>("contracts", {{"contractId"}},
                                                              {{"contractCode"}, {"productId"}});
    return schema;
}

Result<void> ContractModel::replaceRows(db::Connection& conn,
                                        const std::vector<ContractModel>& list) {
    if (auto r = conn.execute(R"(DELETE FROM "contracts")"); !r) return r;
    return conn.insertAll(table(), list);
}

std::shared_ptr<const ContractModel> ContractModel::find(std::string_view contractId, DB& db) {
    return sharedRow(db.firstRow<ContractModel>(
        R"(SELECT * FROM "contracts" WHERE "contractId" = ?)", {contractId}));
}

std::shared_ptr<const ContractModel> ContractModel::findByCode(std::string_view contractCode,
                                                               DB& db) {
    return sharedRow(db.firstRow<ContractModel>(
        R"(SELECT * FROM "contracts" WHERE "contractCode" = ? ORDER BY rowid)", {contractCode}));
}

std::shared_ptr<const ContractModel> ContractModel::findForWatchlist(const WatchlistModel& entry,
                                                                     DB& db) {
    if (entry.isMainConnection == 1) {
        return sharedRow(db.firstRow<ContractModel>(
            R"(SELECT * FROM "contracts" WHERE "productId" = ? AND "isMain" = ? ORDER BY rowid)",
            {entry.contractId, true}));
    }
    return find(entry.contractId, db);
}

std::vector<std::shared_ptr<const ContractModel>> ContractModel::listOfCommodity(
    const CommodityModel& commodity, DB& db) {
    return sharedRows(db.rows<ContractModel>(
        R"(SELECT * FROM "contracts" WHERE "exchangeId" = ? AND "productId" = ? ORDER BY rowid)",
        {commodity.exchangeId, commodity.productId}));
}

std::vector<std::shared_ptr<const ContractModel>> ContractModel::query(
    const std::optional<db::Filter>& filter, DB& db) {
    return sharedRows(db.select<ContractModel>(table(), filter.value_or(db::Filter())));
}

}  // namespace fc
