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
#include "db/table_schema.h"

namespace fc {

// One commodity (product) of the code table, as the commodities answer gives it and as the table
// "commodities" keeps it; wire key, column and field share their names. A commodity is the pair
// (productId, exchangeId): two exchanges may list the same product id.
struct CommodityModel {
    std::string productId;  // contracts refer to it
    std::string productCode;
    std::string productName;
    std::string exchangeId;
    std::string currencyId;
    std::string currencyName;
    std::int64_t isTrade = 0;
    double multiple = 0;
    std::int64_t precisions = 0;  // decimals of prices
    std::string tickSize;         // decimal text
    std::string showRealTimeList;
    std::string timeList;
    std::string winterTimeList;

    static constexpr auto jsonFields() {
        using namespace json;
        using C = CommodityModel;
        return fields(flex("productId", &C::productId), flex("productCode", &C::productCode),
                      flex("productName", &C::productName), flex("exchangeId", &C::exchangeId),
                      flex("currencyId", &C::currencyId), flex("currencyName", &C::currencyName),
                      flex("isTrade", &C::isTrade), flex("multiple", &C::multiple),
                      flex("precisions", &C::precisions), flex("tickSize", &C::tickSize),
                      flex("showRealTimeList", &C::showRealTimeList),
                      flex("timeList", &C::timeList), flex("winterTimeList", &C::winterTimeList));
    }

    friend bool operator==(const CommodityModel&, const CommodityModel&) = default;

    // "commodities", UNIQUE ("productId", "exchangeId").
    static const db::TableSchema& table();

    // The body of a replacement, run by the code-table update inside one transaction: every row
    // deleted, then each record inserted in list order (a repeated pair keeps the later record).
    // The first failing statement ends it with its error.
    static Result<void> replaceRows(db::Connection& conn, const std::vector<CommodityModel>& list);

    // The commodity with both values, or null.
    static std::shared_ptr<const CommodityModel> find(std::string_view productId,
                                                      std::string_view exchangeId, DB& db);
    // The commodities of an exchange id, or every commodity without one; in table order.
    static std::vector<std::shared_ptr<const CommodityModel>> listOfExchange(
        std::optional<std::string_view> exchangeId, DB& db);
};

}  // namespace fc
