/*
 * Reads and replaces the stored exchanges and supplies the three picker entries that have no row.
 * Lookups return shared read-only records, while the picker entries live for the whole process.
 */
#include "model/exchange_model.h"

#include "db/row_codec.h"
#include "model/shared_rows.h"

namespace fc {

namespace {

std::shared_ptr<const ExchangeModel> pseudoExchange(std::string name) {
    // The two empty strings are id and code, in field order.
    return std::make_shared<const ExchangeModel>(ExchangeModel{"", "", std::move(name)});
}

}  // namespace

const db::TableSchema& ExchangeModel::table() {
    static const auto schema = db::tableSchema<ExchangeModel>("exchanges", {{"exchangeId"}});
    return schema;
}

const std::shared_ptr<const ExchangeModel>& ExchangeModel::watchlist() {
    // The static makes each call return the same pointer, which comparison by identity depends on.
    static const auto entry = pseudoExchange("自选合约");
    return entry;
}

const std::shared_ptr<const ExchangeModel>& ExchangeModel::mainContracts() {
    static const auto entry = pseudoExchange("主力合约");
    return entry;
}

const std::shared_ptr<const ExchangeModel>& ExchangeModel::mainSeries() {
    static const auto entry = pseudoExchange("主连合约");
    return entry;
}

Result<void> ExchangeModel::replaceRows(db::Connection& conn,
                                        const std::vector<ExchangeModel>& list) {
    // Deleting first also drops exchanges absent from the new list. On an error nothing is
    // inserted, and undoing the work is left to the caller's transaction.
    if (auto r = conn.execute(R"(DELETE FROM "exchanges")"); !r) return r;
    return conn.insertAll(table(), list);
}

std::vector<std::shared_ptr<const ExchangeModel>> ExchangeModel::all(DB& db) {
    return sharedRows(db.rows<ExchangeModel>(R"(SELECT * FROM "exchanges" ORDER BY rowid)"));
}

std::shared_ptr<const ExchangeModel> ExchangeModel::find(std::string_view exchangeId, DB& db) {
    return sharedRow(db.firstRow<ExchangeModel>(
        R"(SELECT * FROM "exchanges" WHERE "exchangeId" = ?)", {exchangeId}));
}

}  // namespace fc
