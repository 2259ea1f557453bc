#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_codec.h"
#include "base/result.h"
#include "db/connection.h"
#include "db/db.h"
#include "db/table_schema.h"

namespace fc {

// One exchange of the code table, as the exchanges answer gives it and as the table "exchanges"
// keeps it; wire key, column and field share their names. Records read from the table are fresh
// instances, shared by reference.
struct ExchangeModel {
    std::string exchangeId;  // contracts and commodities refer to it
    std::string exchangeCode;
    std::string exchangeName;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(flex("exchangeId", &ExchangeModel::exchangeId),
                      flex("exchangeCode", &ExchangeModel::exchangeCode),
                      flex("exchangeName", &ExchangeModel::exchangeName));
    }

    friend bool operator==(const ExchangeModel&, const ExchangeModel&) = default;

    // "exchanges", UNIQUE ("exchangeId").
    static const db::TableSchema& table();

    // The entries of the exchange picker that stand for no stored exchange: the watchlist
    // "自选合约", the main contracts "主力合约" and the main series "主连合约". Their ids and
    // codes are empty; they are told apart by identity only, never by their fields.
    static const std::shared_ptr<const ExchangeModel>& watchlist();
    static const std::shared_ptr<const ExchangeModel>& mainContracts();
    static const std::shared_ptr<const ExchangeModel>& mainSeries();

    // The body of a replacement, run by the code-table update inside one transaction: every row
    // deleted, then each record inserted in list order (a repeated id keeps the later record).
    // The first failing statement ends it with its error.
    static Result<void> replaceRows(db::Connection& conn, const std::vector<ExchangeModel>& list);

    // Every row, in table order (the server's order of the last replacement).
    static std::vector<std::shared_ptr<const ExchangeModel>> all(DB& db);
    // The row with this id, or null.
    static std::shared_ptr<const ExchangeModel> find(std::string_view exchangeId, DB& db);
};

}  // namespace fc
