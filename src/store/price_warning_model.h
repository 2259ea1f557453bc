#pragma once

// Price warnings, kept per user in the table "price_warnings". The monitor checks the untriggered
// ones against live quotes and fires them; the screens create, edit and list them.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_codec.h"
#include "base/result.h"
#include "db/db.h"
#include "db/filter.h"
#include "db/table_schema.h"

namespace fc {

struct ContractModel;

// One warning. Shared by reference between the monitor's list and the screens. Times are seconds
// since 1970 on the app's clock.
struct PriceWarningModel {
    std::string userId;
    std::string id;
    std::string contractCode;
    std::string contractName;
    double maxPrice = 0;  // upper price limit
    double minPrice = 0;  // lower price limit
    double maxGain = 0;   // upper limit of the price change
    double minGain = 0;   // lower limit of the price change
    double tickSize = 0;
    bool isTrigger = false;  // the warning has fired
    double triggerTime = 0;
    std::string triggerReason;
    std::string remark;
    double createTime = 0;
    double updateTime = 0;  // time of the last save
    // Not stored: the record stands for the action-menu row of a list; selection mark of lists.
    bool isPlaceholderForMenu = false;
    bool isSelected = false;

    friend bool operator==(const PriceWarningModel&, const PriceWarningModel&) = default;

    // The columns in table order (id first).
    static constexpr auto jsonFields() {
        using namespace json;
        using P = PriceWarningModel;
        return fields(
            required("id", &P::id), required("userId", &P::userId),
            required("contractCode", &P::contractCode), required("contractName", &P::contractName),
            required("maxPrice", &P::maxPrice), required("minPrice", &P::minPrice),
            required("maxGain", &P::maxGain), required("minGain", &P::minGain),
            required("tickSize", &P::tickSize), required("isTrigger", &P::isTrigger),
            required("triggerTime", &P::triggerTime), required("triggerReason", &P::triggerReason),
            required("remark", &P::remark), required("createTime", &P::createTime),
            required("updateTime", &P::updateTime),
            notStored(required("isPlaceholderForMenu", &P::isPlaceholderForMenu)),
            notStored(required("isSelected", &P::isSelected)));
    }

    // A new warning: every field at its default, a fresh UUID as id, created now.
    static PriceWarningModel make();
    // The same for a contract: its code and name copied.
    static PriceWarningModel make(const ContractModel& contract);
    // The shared record that stands for the action menu in a warning list; never saved.
    static const std::shared_ptr<PriceWarningModel>& menuPlaceholder();

    // "price_warnings", UNIQUE ("id").
    static const db::TableSchema& table();

    // Sets updateTime to now, then INSERT OR REPLACE of the fifteen columns; true when it ran.
    static Result<void> save(PriceWarningModel& warning, DB& db);
    // Every row, or the rows matching the filter, in storage order.
    static std::vector<std::shared_ptr<PriceWarningModel>> query(
        const std::optional<db::Filter>& filter, DB& db);
    // The logged-in user's warnings that have (not) fired; empty while nobody is logged in.
    static std::vector<std::shared_ptr<PriceWarningModel>> listForUser(bool isTrigger, DB& db);
    // Deletes the row with this id, if any.
    static void remove(std::string_view id, DB& db);
};

}  // namespace fc
