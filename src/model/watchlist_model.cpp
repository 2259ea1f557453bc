/*
 * Stores and queries watchlist rows through the database handle the caller passes in. The
 * functions that act for the logged-in user take the id from Env on each call, then bind it in
 * their own statement or hand it to replaceRows. A full refresh goes through replaceAll, which
 * opens the transaction and leaves the statements to replaceRows. Lookups by contract go through
 * key, so their flag must match the one the row was added with.
 */
#include "model/watchlist_model.h"

#include <optional>

#include "db/row_codec.h"
#include "log/log.h"
#include "model/contract_model.h"
#include "model/env.h"

namespace fc {

namespace {

std::optional<std::string> currentUserId() {
    auto user = Env::userInfo();
    if (!user) return std::nullopt;
    return user->userId;
}

}  // namespace

const db::TableSchema& WatchlistModel::table() {
    static const auto schema =
        db::tableSchema<WatchlistModel>("watchlist", {{"id"}, {"userId", "contractId"}});
    return schema;
}

std::string WatchlistModel::key(const ContractModel& contract, bool isMainSeriel) {
    return isMainSeriel ? contract.productCode : contract.contractCode;
}

bool WatchlistModel::replaceAll(const std::vector<WatchlistModel>& list, DB& db) {
    auto userId = currentUserId();
    if (!userId || !db.isOpen()) return false;
    auto r = db.transaction([&](db::Connection& conn) { return replaceRows(*userId, conn, list); });
    if (!r) Log::dbError(r.error());
    return r.has_value();
}

Result<void> WatchlistModel::replaceRows(std::string_view userId, db::Connection& conn,
                                         const std::vector<WatchlistModel>& list) {
    // The delete has to come first: run after the inserts, it would remove the user's new rows as
    // well.
    if (auto r = conn.execute(R"(DELETE FROM "watchlist" WHERE "userId" = ?)", {userId}); !r) {
        return r;
    }
    return conn.insertAll(table(), list);
}

Result<void> WatchlistModel::insert(const WatchlistModel& entry, DB& db) {
    return db.insert(table(), entry);
}

bool WatchlistModel::exists(std::string_view contractId, DB& db) {
    auto userId = currentUserId();
    if (!userId) return false;
    // A query that gives no value counts as 0, so a failed lookup reads as "not in the list".
    return db.scalar(
                 R"(SELECT EXISTS (SELECT 1 FROM "watchlist" WHERE "contractId" = ? AND "userId" = ?))",
                 {contractId, *userId})
               .value_or(0) != 0;
}

bool WatchlistModel::count(const ContractModel& contract, bool isMainSeriel, DB& db) {
    auto userId = currentUserId();
    if (!userId) return false;
    return db.scalar(R"(SELECT COUNT(*) FROM "watchlist" WHERE "contractId" = ? AND "userId" = ?)",
                     {key(contract, isMainSeriel), *userId})
               .value_or(0) > 0;
}

std::vector<WatchlistModel> WatchlistModel::list(DB& db) {
    auto userId = currentUserId();
    if (!userId) return {};
    // replaceRows inserts in list order, so rowid order gives that order back. An entry replaced
    // later through insert gets a new rowid and moves to the end.
    return db.rows<WatchlistModel>(R"(SELECT * FROM "watchlist" WHERE "userId" = ? ORDER BY rowid)",
                                   {*userId});
}

void WatchlistModel::remove(const ContractModel& contract, bool isMainSeriel, DB& db) {
    auto userId = currentUserId();
    if (!userId) return;
    (void)db.execute(R"(DELETE FROM "watchlist" WHERE "contractId" = ? AND "userId" = ?)",
                     {key(contract, isMainSeriel), *userId});  // a failure is logged
}

}  // namespace fc
