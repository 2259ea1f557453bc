/*
 * Builds price warning records and carries them to and from their table. Reads go through query,
 * which listForUser narrows to one user and one trigger state. Each row read becomes a new shared
 * object, so reading a warning twice gives two independent copies. Writes are keyed by id: save
 * hands over the whole record, and remove deletes by that id.
 */
#include "store/price_warning_model.h"

#include "base/app_clock.h"
#include "base/uuid.h"
#include "db/row_codec.h"
#include "intl/date_text.h"
#include "model/contract_model.h"
#include "model/env.h"

namespace fc {

PriceWarningModel PriceWarningModel::make() {
    PriceWarningModel w;
    w.id = makeUuid();
    w.createTime = secondsSince1970(appNow());
    return w;
}

PriceWarningModel PriceWarningModel::make(const ContractModel& contract) {
    auto w = make();
    w.contractCode = contract.contractCode;
    w.contractName = contract.contractName;
    return w;
}

const std::shared_ptr<PriceWarningModel>& PriceWarningModel::menuPlaceholder() {
    // Built once, on the first call, so later calls return the same object with the same id.
    static const auto placeholder = [] {
        auto w = std::make_shared<PriceWarningModel>(make());
        w->isPlaceholderForMenu = true;
        return w;
    }();
    return placeholder;
}

const db::TableSchema& PriceWarningModel::table() {
    static const auto schema = db::tableSchema<PriceWarningModel>("price_warnings", {{"id"}});
    return schema;
}

Result<void> PriceWarningModel::save(PriceWarningModel& warning, DB& db) {
    // The stamp goes into the caller's object before the insert, so the row carries it too; it
    // stays changed even if the insert fails.
    warning.updateTime = secondsSince1970(appNow());
    return db.insert(table(), warning);
}

std::vector<std::shared_ptr<PriceWarningModel>> PriceWarningModel::query(
    const std::optional<db::Filter>& filter, DB& db) {
    std::vector<std::shared_ptr<PriceWarningModel>> out;
    for (auto& row : db.select<PriceWarningModel>(table(), filter.value_or(db::Filter{}))) {
        out.push_back(std::make_shared<PriceWarningModel>(std::move(row)));
    }
    return out;
}

std::vector<std::shared_ptr<PriceWarningModel>> PriceWarningModel::listForUser(bool isTrigger,
                                                                               DB& db) {
    auto user = Env::userInfo();
    if (!user) return {};
    return query(db::Filter("userId", user->userId).equal("isTrigger", isTrigger), db);
}

void PriceWarningModel::remove(std::string_view id, DB& db) {
    db.execute(R"(DELETE FROM "price_warnings" WHERE "id" = ?)", {id});
}

}  // namespace fc
