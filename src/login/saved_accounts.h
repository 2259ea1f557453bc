#pragma once

// Saved broker accounts: the table "accounts", one row per broker name and user name, written
// after each successful login and read when the login form is built. A remembered password is
// sealed by the secret store before it reaches the table; it is opened for the login form that
// shows its account, or, with the device-owner login on, only after the device-owner check.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_codec.h"
#include "base/result.h"
#include "db/db.h"
#include "db/table_schema.h"
#include "model/user_info.h"

namespace platform {
class SecretStore;
}

namespace fc {

// One row of "accounts" as stored.
struct AccountRow {
    std::string company;
    bool isSimulate = false;
    std::string appApi;
    std::string dataApi;
    std::string wsMarket;
    std::string wsTrade;
    std::string username;
    std::optional<std::string> password;  // sealed, never plain
    double logTime = 0;

    static constexpr auto jsonFields() {
        using namespace json;
        using R = AccountRow;
        return fields(required("company", &R::company), required("isSimulate", &R::isSimulate),
                      required("appApi", &R::appApi), required("dataApi", &R::dataApi),
                      required("wsMarket", &R::wsMarket), required("wsTrade", &R::wsTrade),
                      required("username", &R::username), optional("password", &R::password),
                      required("logTime", &R::logTime));
    }
};

struct SavedAccounts {
    // "accounts", UNIQUE ("company", "username").
    static const db::TableSchema& table();

    // The row of `account`: its servers (empty without configuration), and the password sealed
    // when it has one (none when sealing fails: nothing is stored in clear).
    static AccountRow rowOf(const AccountModel& account, platform::SecretStore& secrets);
    // An account from a row, with the configuration its server columns describe (none when the
    // row names no application server) and its sealed password kept sealed.
    static AccountModel accountOf(const AccountRow& row);

    // Writes `account` over its broker and user name's row. The row's sealed password, or
    // nothing, is returned so the caller's account can carry it.
    // The password is sealed in `secrets`.
    static Result<std::optional<std::string>> save(const AccountModel& account, DB& db,
                                                   platform::SecretStore& secrets);
    // Every saved account, the latest login first; empty when the database cannot tell.
    static std::vector<AccountModel> all(DB& db);
    // The latest saved account of the broker named `company`.
    static std::optional<AccountModel> latestOf(std::string_view company, DB& db);
    // The servers a saved account (as `all` gives it) logs in with: the broker of `brokers` that
    // has its name and the application server of its row, else the one of its name, else the
    // servers of its row; nothing when none of these names an application server.
    static std::optional<AppConfig> configFor(const AccountModel& saved,
                                              const std::vector<AppConfig>& brokers);
    // Forgets the remembered password of one account (after the password was changed).
    static Result<void> forgetPassword(std::string_view company, std::string_view username, DB& db);

    // The remembered password of `account` in clear: for the form that shows the account, or,
    // with the device-owner login on, once the device owner was confirmed. Nothing when there is
    // none or it does not open.
    static std::optional<std::string> openPassword(const AccountModel& account,
                                                   platform::SecretStore& secrets);
    // What a sealed password is bound to.
    static std::string sealContext(std::string_view company, std::string_view username);
};

}  // namespace fc
