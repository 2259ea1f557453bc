/*
 * Keeps login accounts as rows of the "accounts" table and turns them back into models. On the way
 * in, rowOf flattens the broker config into columns and seals the clear password; on the way out,
 * accountOf rebuilds the config but leaves the password sealed in storedPassword until
 * openPassword is called. Sealing and opening share one context string made of company and user
 * name, so both must be unchanged between the two.
 */
#include "login/saved_accounts.h"

#include "db/row_codec.h"
#include "log/log.h"
#include "platform/secret_store.h"

namespace fc {

const db::TableSchema& SavedAccounts::table() {
    static const auto schema = db::tableSchema<AccountRow>("accounts", {{"company", "username"}});
    return schema;
}

// The newlines keep the parts apart: "ab" with "c" gives "accounts\nab\nc", while "a" with "bc"
// gives "accounts\na\nbc".
std::string SavedAccounts::sealContext(std::string_view company, std::string_view username) {
    std::string context = "accounts";
    context += '\n';
    context += company;
    context += '\n';
    context += username;
    return context;
}

AccountRow SavedAccounts::rowOf(const AccountModel& account, platform::SecretStore& secrets) {
    AccountRow row;
    row.company = account.company;
    row.username = account.username;
    row.logTime = account.logTime;
    if (account.config) {
        row.isSimulate = account.config->type == "simulate";
        row.appApi = account.config->app.restful;
        row.dataApi = account.config->quote.restful;
        row.wsMarket = account.config->quote.websocket;
        row.wsTrade = account.config->app.websocket;
    }
    // Only a clear password is sealed; storedPassword is not looked at, so an account without a
    // clear one gives a row with none.
    if (account.password) {
        row.password = secrets.seal(*account.password, sealContext(row.company, row.username));
        if (!row.password) Log::warn("[accounts] the password could not be sealed; not kept");
    }
    return row;
}

AccountModel SavedAccounts::accountOf(const AccountRow& row) {
    AccountModel account;
    account.company = row.company;
    account.username = row.username;
    account.storedPassword = row.password;
    account.logTime = row.logTime;
    // An empty appApi marks a row saved without a usable config, so the account gets none.
    if (!row.appApi.empty()) {
        AppConfig config;
        config.type = row.isSimulate ? "simulate" : "";
        config.app = {row.company, row.appApi, row.wsTrade};
        config.quote = {row.company, row.dataApi, row.wsMarket};
        account.config = std::move(config);
    }
    return account;
}

// An error means the insert failed; success holding nullopt means the row was written without a
// password, because none was given or sealing failed.
Result<std::optional<std::string>> SavedAccounts::save(const AccountModel& account, DB& db,
                                                       platform::SecretStore& secrets) {
    AccountRow row = rowOf(account, secrets);
    auto written = db.insert(table(), row);
    if (!written) return written.error();
    return row.password;
}

std::vector<AccountModel> SavedAccounts::all(DB& db) {
    std::vector<AccountModel> out;
    for (const auto& row :
         db.rows<AccountRow>(R"(SELECT * FROM "accounts" ORDER BY "logTime" DESC)")) {
        out.push_back(accountOf(row));
    }
    return out;
}

std::optional<AccountModel> SavedAccounts::latestOf(std::string_view company, DB& db) {
    auto row = db.firstRow<AccountRow>(
        R"(SELECT * FROM "accounts" WHERE "company" = ? ORDER BY "logTime" DESC LIMIT 1)",
        {company});
    if (!row) return std::nullopt;
    return accountOf(*row);
}

std::optional<AppConfig> SavedAccounts::configFor(const AccountModel& saved,
                                                  const std::vector<AppConfig>& brokers) {
    const std::string stored = saved.config ? saved.config->app.restful : std::string();
    const AppConfig* named = nullptr;
    for (const AppConfig& broker : brokers) {
        if (broker.app.name != saved.company || broker.app.restful.empty()) continue;
        // An exact address match wins at once, wherever it stands: with "u2" stored and same-named
        // brokers at "u1" and "u2", the second is returned; with "u3" stored, the first.
        if (!stored.empty() && broker.app.restful == stored) return broker;
        if (!named) named = &broker;
    }
    if (named) return *named;
    // No listed broker has the name, so the account's own saved address still serves.
    if (!stored.empty()) return saved.config;
    return std::nullopt;
}

Result<void> SavedAccounts::forgetPassword(std::string_view company, std::string_view username,
                                           DB& db) {
    return db.execute(
        R"(UPDATE "accounts" SET "password" = NULL WHERE "company" = ? AND "username" = ?)",
        {company, username});
}

std::optional<std::string> SavedAccounts::openPassword(const AccountModel& account,
                                                       platform::SecretStore& secrets) {
    if (!account.storedPassword) return std::nullopt;
    return secrets.open(*account.storedPassword, sealContext(account.company, account.username));
}

}  // namespace fc
