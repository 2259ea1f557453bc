/*
 * Stores one confirmation per user and settlement day and looks it up for the user held by Env; a
 * stored row whose state is false counts as unconfirmed, just like a missing row.
 */
#include "store/confirm_statement_model.h"

#include "db/row_codec.h"
#include "model/env.h"

namespace fc {

const db::TableSchema& ConfirmStatementModel::table() {
    static const auto schema =
        db::tableSchema<ConfirmStatementModel>("statements", {{"userId", "day"}});
    return schema;
}

Result<void> ConfirmStatementModel::save(const ConfirmStatementModel& record, DB& db) {
    return db.insert(table(), record);
}

bool ConfirmStatementModel::find(std::string_view day, DB& db) {
    auto user = Env::userInfo();
    if (!user) return false;
    auto row = db.firstRow<ConfirmStatementModel>(
        R"(SELECT * FROM "statements" WHERE "day" = ? AND "userId" = ?)", {day, user->userId});
    return row && row->state;
}

}  // namespace fc
