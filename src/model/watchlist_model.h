#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_codec.h"
#include "base/result.h"
#include "db/connection.h"
#include "db/db.h"
#include "db/table_schema.h"

namespace fc {

struct ContractModel;

// One entry of a user's watchlist, as the server sends it; the table "watchlist" mirrors the
// entries of each user. An entry names a contract by its code, or the main series of a commodity
// by the product code (`isMainConnection` 1), as the client sent it when adding.
//
// Every operation but `insert` is scoped to the logged-in user (Env::userInfo) and does nothing,
// giving false or an empty list, while nobody is logged in; the rows of other users are neither
// seen nor touched.
struct WatchlistModel {
    std::string id;
    std::string contractId;             // the key: a contract code or a product code
    std::int64_t isMainConnection = 0;  // 1 for a main series
    std::string userId;

    // The column "isMainSeriel" holds 1 exactly when `isMainConnection` is 1.
    static constexpr auto jsonFields() {
        using namespace json;
        using W = WatchlistModel;
        return fields(flex("id", &W::id), flex("contractId", &W::contractId),
                      column("isMainSeriel",
                             flex<CommonDefault::Zero>("isMainConnection", &W::isMainConnection),
                             ColumnStorage::flag),
                      flex("userId", &W::userId));
    }

    friend bool operator==(const WatchlistModel&, const WatchlistModel&) = default;

    // "watchlist", UNIQUE ("id") and UNIQUE ("userId", "contractId").
    static const db::TableSchema& table();

    // The key of a contract or, with the flag, of its commodity's main series: the product code
    // for a main series, else the contract code. The add and delete requests send it as
    // "contractId".
    static std::string key(const ContractModel& contract, bool isMainSeriel);

    // Makes the logged-in user's rows the list, in one transaction; true when they were
    // replaced. A failure is logged and leaves the previous rows.
    static bool replaceAll(const std::vector<WatchlistModel>& list, DB& db);
    // The body `replaceAll` runs: the rows of `userId` deleted, then each entry inserted in list
    // order under its own id, key, flag and user (a repeated id or user and key keeps the later
    // entry). The first failing statement ends it with its error.
    static Result<void> replaceRows(std::string_view userId, db::Connection& conn,
                                    const std::vector<WatchlistModel>& list);
    // INSERT OR REPLACE of one entry as it is (whoever is logged in); a failure is logged.
    static Result<void> insert(const WatchlistModel& entry, DB& db);

    // Whether the user has a row with this key.
    static bool exists(std::string_view contractId, DB& db);
    // Whether the user has a row with the key of the contract (see `key`).
    static bool count(const ContractModel& contract, bool isMainSeriel, DB& db);
    // The user's rows in table order.
    static std::vector<WatchlistModel> list(DB& db);
    // Removes the user's row with the key of the contract.
    static void remove(const ContractModel& contract, bool isMainSeriel, DB& db);
};

}  // namespace fc
