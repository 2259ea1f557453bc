#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_codec.h"
#include "base/result.h"
#include "db/connection.h"
#include "db/db.h"
#include "db/filter.h"
#include "db/table_schema.h"

namespace fc {

struct CommodityModel;
struct WatchlistModel;

// One tradable contract of the code table, as the contracts answer gives it and as the table
// "contracts" keeps it; wire key, column and field share their names. Every key is lenient.
// Records read from the table are fresh instances, shared by reference among the rows, lists and
// screens that show them.
//
// A contract whose `isMain` is set is the main contract of its commodity; the lists also show,
// for such a commodity, a main-series entry backed by it (named `productName` + "主连").
struct ContractModel {
    std::string contractId;  // key of the table
    std::string contractCode;
    std::string contractName;
    std::string contractShowCode;
    std::string contractShortCode;
    std::string deliveryDate;
    std::string productId;  // the commodity's
    std::string productCode;
    std::string productName;
    std::string exchangeId;
    std::string currencyId;
    std::string currencyName;
    std::int64_t isTrade = 0;
    double multiple = 0;  // price difference × multiple × lots = money
    std::int64_t precisions = 0;
    std::string tickSize;  // decimal text
    std::string showRealTimeList;
    std::string timeList;
    std::string winterTimeList;
    std::int64_t isLimitPrice = 0;
    std::string isLimitPriceName;
    std::int64_t isDel = 0;
    std::string isDelName;
    std::int64_t isWhiteList = 0;
    std::string isWhiteListName;
    std::int64_t isExponent = 0;
    bool isMain = false;

    static constexpr auto jsonFields() {
        using namespace json;
        using C = ContractModel;
        return fields(
            flex("contractId", &C::contractId), flex("contractCode", &C::contractCode),
            flex("contractName", &C::contractName), flex("contractShowCode", &C::contractShowCode),
            flex("contractShortCode", &C::contractShortCode),
            flex("deliveryDate", &C::deliveryDate), flex("productId", &C::productId),
            flex("productCode", &C::productCode), flex("productName", &C::productName),
            flex("exchangeId", &C::exchangeId), flex("currencyId", &C::currencyId),
            flex("currencyName", &C::currencyName), flex("isTrade", &C::isTrade),
            flex("multiple", &C::multiple), flex("precisions", &C::precisions),
            flex("tickSize", &C::tickSize), flex("showRealTimeList", &C::showRealTimeList),
            flex("timeList", &C::timeList), flex("winterTimeList", &C::winterTimeList),
            flex("isLimitPrice", &C::isLimitPrice), flex("isLimitPriceName", &C::isLimitPriceName),
            flex("isDel", &C::isDel), flex("isDelName", &C::isDelName),
            flex("isWhiteList", &C::isWhiteList), flex("isWhiteListName", &C::isWhiteListName),
            flex("isExponent", &C::isExponent), flex("isMain", &C::isMain));
    }

    friend bool operator==(const ContractModel&, const ContractModel&) = default;

    // "contracts", UNIQUE ("contractId").
    static const db::TableSchema& table();

    // The body of a replacement, run by the code-table update inside one transaction: every row
    // deleted, then each record inserted in list order (a repeated id keeps the later record).
    // The first failing statement ends it with its error.
    static Result<void> replaceRows(db::Connection& conn, const std::vector<ContractModel>& list);

    // The contract with this id, or null.
    static std::shared_ptr<const ContractModel> find(std::string_view contractId, DB& db);
    // The contract whose quote code is `contractCode` (what the trade records carry), the first
    // in table order, or null. Served from memory: the table is read again at the first look-up
    // after it was written (replaceRows, or an insert of the table's records), and the record
    // found is the same instance until then.
    static std::shared_ptr<const ContractModel> findByCode(std::string_view contractCode, DB& db);
    // Reads the table again for findByCode with `conn`: the code-table update does it inside
    // its transaction, so that the first look-up after it finds the new table in memory (and
    // look-ups while it runs find the old one). A failed read is logged; the first look-up
    // then reads the table.
    static void keepIndexByCode(db::Connection& conn);
    // The contract a watchlist entry stands for: for a main-series entry (`isMainConnection` 1)
    // the first main contract whose "productId" is the entry's `contractId`, else the contract
    // whose "contractId" is the entry's `contractId`; null when there is none.
    static std::shared_ptr<const ContractModel> findForWatchlist(const WatchlistModel& entry,
                                                                 DB& db);
    // The contracts of a commodity (its exchangeId and productId), in table order.
    static std::vector<std::shared_ptr<const ContractModel>> listOfCommodity(
        const CommodityModel& commodity, DB& db);
    // The contracts whose "exchangeId" is `exchangeId`, those of one commodity ("productId")
    // together, each commodity's in table order: the contracts of all the commodities of an
    // exchange in one reading.
    static std::vector<std::shared_ptr<const ContractModel>> listOfExchangeByCommodity(
        std::string_view exchangeId, DB& db);
    // The contracts that pass the filter (columns equal to values), or every contract without
    // one; in table order. For example db::Filter("isMain", true), or
    // db::Filter("exchangeId", id).
    static std::vector<std::shared_ptr<const ContractModel>> query(
        const std::optional<db::Filter>& filter, DB& db);
};

}  // namespace fc
