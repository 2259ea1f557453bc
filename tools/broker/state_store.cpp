// The saved state of the engine: users with their password hashes, and every ledger.
#include <SQLiteCpp/SQLiteCpp.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "broker/engine.h"

namespace broker {

namespace json = boost::json;

namespace {

std::string hex(const std::string& raw) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

std::string unhex(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(char(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS users (userId TEXT PRIMARY KEY, loginName TEXT NOT NULL, "
    "realName TEXT, mobile TEXT, salt TEXT NOT NULL, hash TEXT NOT NULL, iterations INTEGER, "
    "idCard TEXT, bankCard TEXT, bankName TEXT, bankBranch TEXT);"
    "CREATE TABLE IF NOT EXISTS ledgers (userId TEXT PRIMARY KEY, state TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS logins (tokenHash TEXT PRIMARY KEY, userId TEXT NOT NULL, "
    "expires INTEGER NOT NULL);";

}  // namespace

bool Engine::saveState(const std::string& path, std::string* error) {
    std::lock_guard lock(mutex_);
    try {
        SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(kSchema);
        SQLite::Transaction tx(db);
        db.exec("DELETE FROM users; DELETE FROM ledgers; DELETE FROM logins;");
        SQLite::Statement user(db, "INSERT INTO users VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const auto& [id, u] : accounts_.users()) {
            user.bind(1, u.userId);
            user.bind(2, u.loginName);
            user.bind(3, u.realName);
            user.bind(4, u.mobile);
            user.bind(5, hex(u.password.salt));
            user.bind(6, hex(u.password.hash));
            user.bind(7, u.password.iterations);
            user.bind(8, u.idCard);
            user.bind(9, u.bankCard);
            user.bind(10, u.bankName);
            user.bind(11, u.bankBranch);
            user.exec();
            user.reset();
        }
        const json::value saved = backOffice_->save();
        SQLite::Statement ledger(db, "INSERT INTO ledgers VALUES (?, ?)");
        for (const auto& [id, state] : saved.at("ledgers").as_object()) {
            ledger.bind(1, std::string(id));
            ledger.bind(2, json::serialize(state));
            ledger.exec();
            ledger.reset();
        }
        SQLite::Statement meta(db, "INSERT OR REPLACE INTO meta VALUES ('backOffice', ?)");
        json::object rest = saved.as_object();
        rest.erase("ledgers");
        meta.bind(1, json::serialize(rest));
        meta.exec();
        // The logins, so that a client stays logged in across a restart of the broker: the
        // tokens' hashes only, never a token a client could log in with.
        SQLite::Statement token(db, "INSERT INTO logins VALUES (?, ?, ?)");
        for (const auto& t : accounts_.savedTokens()) {
            token.bind(1, t.tokenHash);
            token.bind(2, t.userId);
            token.bind(
                3, static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 t.expires.time_since_epoch())
                                                 .count()));
            token.exec();
            token.reset();
        }
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

bool Engine::loadState(const std::string& path, std::string* error) {
    std::lock_guard lock(mutex_);
    try {
        SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(kSchema);
        // Everything is read before anything is replaced: a file that cannot be read leaves the
        // engine as it was.
        Accounts accounts;
        SQLite::Statement users(db, "SELECT * FROM users");
        bool any = false;
        while (users.executeStep()) {
            any = true;
            User u;
            u.userId = users.getColumn(0).getString();
            u.loginName = users.getColumn(1).getString();
            u.realName = users.getColumn(2).getString();
            u.mobile = users.getColumn(3).getString();
            u.password.salt = unhex(users.getColumn(4).getString());
            u.password.hash = unhex(users.getColumn(5).getString());
            u.password.iterations = users.getColumn(6).getInt();
            u.idCard = users.getColumn(7).getString();
            u.bankCard = users.getColumn(8).getString();
            u.bankName = users.getColumn(9).getString();
            u.bankBranch = users.getColumn(10).getString();
            accounts.addUser(std::move(u));
        }
        if (!any) return true;  // a new state file: the demo users stay
        json::object saved;
        SQLite::Statement meta(db, "SELECT value FROM meta WHERE key = ?");
        meta.bind(1, "backOffice");
        if (meta.executeStep()) saved = json::parse(meta.getColumn(0).getString()).as_object();
        json::object ledgers;
        SQLite::Statement rows(db, "SELECT userId, state FROM ledgers");
        while (rows.executeStep())
            ledgers[rows.getColumn(0).getString()] = json::parse(rows.getColumn(1).getString());
        saved["ledgers"] = std::move(ledgers);
        auto office = std::make_unique<BackOffice>(*reference_, *market_);
        office->restore(saved);
        for (const auto& [id, u] : accounts.users()) office->open(id, u.loginName, u.realName);
        SQLite::Statement tokens(db, "SELECT tokenHash, userId, expires FROM logins");
        while (tokens.executeStep()) {
            accounts.restoreToken(
                {tokens.getColumn(0).getString(), tokens.getColumn(1).getString(),
                 TimePoint(std::chrono::milliseconds(tokens.getColumn(2).getInt64()))});
        }
        // The saved users replace the fresh demo users and their passwords.
        accounts_ = std::move(accounts);
        backOffice_ = std::move(office);
        demo_.clear();
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

}  // namespace broker
