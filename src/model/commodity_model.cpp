/*
 * Keeps the commodity table and reads it back as shared read-only records. An update swaps the
 * whole content through the caller's connection; lookups query the DB afresh on each call.
 */
#include "model/commodity_model.h"

#include "db/row_codec.h"
#include "model/shared_rows.h"

namespace fc {

const db::TableSchema& CommodityModel::table() {
    // Commodities are looked up by id and exchange (the unique key), and listed by exchange.
    static const auto schema = db::tableSchema<CommodityModel>(
        "commodities", {{"productId", "exchangeId"}}, {{"exchangeId"}});
    return schema;
}

Result<void> CommodityModel::replaceRows(db::Connection& conn,
                                         const std::vector<CommodityModel>& list) {
    // Deleting first drops commodities that the new list lacks, so an empty list leaves an empty
    // table. A failed insert brings the old rows back only if the caller's transaction rolls back.
    if (auto r = conn.execute(R"(DELETE FROM "commodities")"); !r) return r;
    return conn.insertAll(table(), list);
}

std::shared_ptr<const CommodityModel> CommodityModel::find(std::string_view productId,
                                                           std::string_view exchangeId, DB& db) {
    return sharedRow(db.firstRow<CommodityModel>(
        R"(SELECT * FROM "commodities" WHERE "productId" = ? AND "exchangeId" = ?)",
        {productId, exchangeId}));
}

std::vector<std::shared_ptr<const CommodityModel>> CommodityModel::listOfExchange(
    std::optional<std::string_view> exchangeId, DB& db) {
    // Only an absent id lists every exchange; a given text, even an empty one, is used as a
    // filter.
    if (!exchangeId)
        return sharedRows(db.rows<CommodityModel>(R"(SELECT * FROM "commodities" ORDER BY rowid)"));
    return sharedRows(db.rows<CommodityModel>(
        R"(SELECT * FROM "commodities" WHERE "exchangeId" = ? ORDER BY rowid)", {*exchangeId}));
}

}  // namespace fc
