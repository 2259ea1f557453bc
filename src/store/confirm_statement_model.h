#pragma once

// Which settlement statements each user has confirmed on this device (table "statements").

#include <string>
#include <string_view>

#include "base/json_codec.h"
#include "base/result.h"
#include "db/db.h"
#include "db/table_schema.h"

namespace fc {

struct ConfirmStatementModel {
    std::string userId;
    std::string day;     // the settlement day, "yyyy-MM-dd"
    bool state = false;  // confirmed

    friend bool operator==(const ConfirmStatementModel&, const ConfirmStatementModel&) = default;

    static constexpr auto jsonFields() {
        using namespace json;
        using C = ConfirmStatementModel;
        return fields(required("userId", &C::userId), required("day", &C::day),
                      required("state", &C::state));
    }

    // "statements", UNIQUE ("userId", "day").
    static const db::TableSchema& table();

    // INSERT OR REPLACE of the record; true when it ran.
    static Result<void> save(const ConfirmStatementModel& record, DB& db);
    // Whether the logged-in user confirmed the day; false while nobody is logged in, without a
    // row, or when the database cannot tell.
    static bool find(std::string_view day, DB& db);
};

}  // namespace fc
