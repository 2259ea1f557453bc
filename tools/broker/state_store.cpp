// The saved state of the engine: users with their password hashes, and every ledger.
#include "broker/state_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <filesystem>
#include <functional>
#include <unordered_set>

#include "broker/engine.h"

namespace broker {

namespace json = boost::json;

namespace {

// Gives two lowercase digits per byte, high half first: the byte 0xAF becomes "af". The cast to
// unsigned char matters where char is signed, since a byte of 0x80 or more would otherwise shift
// to a negative index into kDigits.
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

// The inverse of hex: reads the text two digits at a time, so "af" becomes the one byte 0xAF. The
// bound i + 1 < size drops an odd last digit. A pair std::stoi cannot parse throws, and that ends
// load.
std::string unhex(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(char(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

// The order of the columns is part of the contract: save inserts by position and load reads users
// with SELECT *, so a column added or moved here must be changed in both. IF NOT EXISTS leaves the
// tables of an older file as they are; it does not add columns to them. The key of records lets an
// upsert replace one record of one user and kind.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS users (userId TEXT PRIMARY KEY, loginName TEXT NOT NULL, "
    "realName TEXT, mobile TEXT, salt TEXT NOT NULL, hash TEXT NOT NULL, iterations INTEGER, "
    "idCard TEXT, bankCard TEXT, bankName TEXT, bankBranch TEXT);"
    "CREATE TABLE IF NOT EXISTS ledgers (userId TEXT PRIMARY KEY, state TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS records (userId TEXT NOT NULL, kind INTEGER NOT NULL, "
    "id TEXT NOT NULL, data TEXT NOT NULL, PRIMARY KEY (userId, kind, id)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS logins (tokenHash TEXT PRIMARY KEY, userId TEXT NOT NULL, "
    "expires INTEGER NOT NULL);";

// The arrays of a ledger's saved form, by record kind (the order of StateStore::Kind).
constexpr const char* kArrays[] = {"lots",       "orders",   "deals",     "stopLosses",
                                   "conditions", "messages", "statements"};

// Times are stored as whole milliseconds since the epoch. Anything finer is cut off, so a time
// read back can differ from the one saved by less than a millisecond.
std::int64_t millis(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// The file and its companions (the write-ahead log) are the owner's alone: they hold password
// hashes.
void narrow(const std::string& path) {
    // A companion may not exist at this moment; chmod then fails, and its result is ignored.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        ::chmod((path + suffix).c_str(), S_IRUSR | S_IWUSR);
}

SQLite::Database openFile(const std::string& path) {
    // Made with the owner's permissions before SQLite opens it; SQLite gives its companions the
    // permissions of the file.
    if (const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
        fd >= 0)
        ::close(fd);
    // The mode given to open counts only when it creates the file, so a file that was there
    // already is narrowed here.
    narrow(path);
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode = WAL");
    // A commit is in the log before it returns: safe across a crash of the broker.
    db.exec("PRAGMA synchronous = NORMAL");
    // Creates the tables in a new file and does nothing for those that exist, so it can run at
    // each opening.
    db.exec(kSchema);
    // Once more, because the journal mode and the schema may have created companions since the
    // first call.
    narrow(path);
    return db;
}

}  // namespace

// Opening creates a missing file but reads no rows: kept_ starts empty and load does not fill it.
// The first save through a new store on a file with rows must therefore pass `everything`, or rows
// that no longer belong would not be noticed and removed.
StateStore::StateStore(const std::string& path) : db_(openFile(path)) {}

// SQLite applies the limit to this connection and does not store it in the file. A write that
// needs more pages fails with an exception, which makes save roll back and throw.
void StateStore::limitPages(int pages) {
    db_.exec("PRAGMA max_page_count = " + std::to_string(pages));
}

// Reads the saved clock without building a store: the file is opened read-only, so it is neither
// created nor given a schema. A missing file, one that cannot be read and one without a marketTime
// row all give nullopt.
std::optional<StateStore::MarketClock> StateStore::marketClockOf(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    try {
        SQLite::Database db(path, SQLite::OPEN_READONLY);
        SQLite::Statement q(db,
                            "SELECT key, value FROM meta WHERE key IN ('marketTime', "
                            "'marketTimeReachedAt')");
        std::optional<MarketClock> out;
        // Held apart from `out` because the query promises no order: the machine time may come
        // before the market time it belongs to.
        std::optional<TimePoint> machine;
        while (q.executeStep()) {
            // The value column is text; SQLite converts the decimal digits to a number when an
            // integer is asked for.
            const TimePoint t(std::chrono::milliseconds(q.getColumn(1).getInt64()));
            if (q.getColumn(0).getString() == "marketTime")
                out = MarketClock{t, {}};
            else
                machine = t;
        }
        // A machine time without a market time is dropped, while a market time without a machine
        // time is still returned, with `machine` empty.
        if (out) out->machine = machine;
        return out;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Rebuilds the accounts and one JSON object for BackOffice::restore: the counters from meta, with
// the ledgers put back under "ledgers" and each record back in its ledger's list. A value that
// does not parse throws, so the caller gets either the whole state or none of it.
StateStore::Loaded StateStore::load() {
    Loaded out;
    // The column numbers below start at 0 and follow the order in kSchema, one less than the bind
    // numbers in save.
    SQLite::Statement users(db_, "SELECT * FROM users");
    while (users.executeStep()) {
        out.any = true;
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
        out.accounts.addUser(std::move(u));
    }
    // A file without users counts as new, and its other tables are not read; restoreFrom then
    // leaves the engine alone.
    if (!out.any) return out;
    SQLite::Statement meta(db_, "SELECT key, value FROM meta");
    while (meta.executeStep()) {
        const std::string key = meta.getColumn(0).getString();
        if (key == "backOffice")
            out.backOffice = json::parse(meta.getColumn(1).getString()).as_object();
        else if (key == "marketTime")
            out.marketTime = TimePoint(std::chrono::milliseconds(meta.getColumn(1).getInt64()));
    }
    // Ledgers come first, since the records are hung on them afterwards.
    json::object ledgers;
    SQLite::Statement rows(db_, "SELECT userId, state FROM ledgers");
    while (rows.executeStep())
        ledgers[rows.getColumn(0).getString()] = json::parse(rows.getColumn(1).getString());
    // The records, oldest first by their ids (a longer number is a later one); messages are
    // listed newest first.
    std::map<std::string, json::array> messages;
    // Sorting by length before text puts the id "9" ahead of "10"; as plain text "10" would come
    // first. The order matters because the lists are rebuilt by appending.
    SQLite::Statement records(
        db_, "SELECT userId, kind, id, data FROM records ORDER BY userId, kind, length(id), id");
    while (records.executeStep()) {
        const std::string userId = records.getColumn(0).getString();
        const int kind = records.getColumn(1).getInt();
        // A kind outside the range would index past the end of kArrays, so its row is skipped.
        if (kind < 0 || kind >= kinds) continue;
        auto* ledger = ledgers.if_contains(userId);
        // A record is dropped when its user has no ledger row, or when that row's state is not a
        // JSON object.
        if (!ledger || !ledger->is_object()) continue;
        json::value data = json::parse(records.getColumn(3).getString());
        json::object& l = ledger->as_object();
        // Statements are an object keyed by record id, unlike the other kinds, which are arrays
        // whose records are stored in `data` alone.
        if (kind == statement) {
            if (!l["statements"].is_object()) l["statements"] = json::object();
            l["statements"].as_object()[records.getColumn(2).getString()] = std::move(data);
        } else if (kind == message) {
            messages[userId].push_back(std::move(data));
        } else {
            if (!l[kArrays[kind]].is_array()) l[kArrays[kind]] = json::array();
            l[kArrays[kind]].as_array().push_back(std::move(data));
        }
    }
    // Ids "9", "10", "11" were collected in that order; walking the list backwards gives 11, 10,
    // 9. as_object cannot fail here, as a message was collected only for a ledger already found to
    // be an object.
    for (auto& [userId, list] : messages) {
        json::object& l = ledgers[userId].as_object();
        if (!l["messages"].is_array()) l["messages"] = json::array();
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            l["messages"].as_array().push_back(std::move(*it));
    }
    out.backOffice["ledgers"] = std::move(ledgers);
    SQLite::Statement tokens(db_, "SELECT tokenHash, userId, expires FROM logins");
    while (tokens.executeStep()) {
        out.accounts.restoreToken(
            {tokens.getColumn(0).getString(), tokens.getColumn(1).getString(),
             TimePoint(std::chrono::milliseconds(tokens.getColumn(2).getInt64()))});
    }
    return out;
}

// Writes only what differs from kept_, the memory of what the file holds. The rows go out in one
// transaction, while the matching changes to kept_ are queued in `written` and applied after the
// commit. A failed save thus leaves file and memory in step, and the next save compares against
// the right rows. With `everything` the tables are emptied and written anew.
void StateStore::save(const Accounts& accounts, const BackOffice& office, TimePoint marketTime,
                      TimePoint machineTime, bool everything) {
    Kept before;
    // With kept_ empty, no row matches and each one is written. The old memory waits in `before`
    // in case the transaction fails.
    if (everything) std::swap(before, kept_);
    // What the save wrote, applied to what is kept once the transaction went through.
    std::vector<std::function<void()>> written;
    try {
        // Rolls back when it is destroyed without a commit, so a throw below undoes the deletes as
        // well.
        SQLite::Transaction tx(db_);
        if (everything)
            db_.exec(
                "DELETE FROM users; DELETE FROM ledgers; DELETE FROM records; DELETE FROM logins; "
                "DELETE FROM meta;");

        // The small tables: every row compared with what was written.
        auto small = [&](std::map<std::string, Row>& kept, std::map<std::string, std::string> now,
                         auto&& write, auto&& remove) {
            // `now` maps each key to a signature, the text that stands for its row. If the last
            // save kept A and B, and now A has another text, B is gone and C is new, then A and C
            // are written and B is removed.
            for (auto& [key, text] : now) {
                auto it = kept.find(key);
                if (it != kept.end() && it->second.signature == text) continue;
                write(key);
                written.push_back([&kept, key, text] { kept[key] = Row{text, false}; });
            }
            // The erase is queued, not done here, both to wait for the commit and because erasing
            // from `kept` would break the loop running over it.
            for (const auto& [key, row] : kept) {
                if (now.contains(key)) continue;
                remove(key);
                written.push_back([&kept, key] { kept.erase(key); });
            }
        };

        // The columns joined by newlines serve for comparison and are not split again. A new
        // column of users must be added to this text too, or a change to it alone would not be
        // written.
        std::map<std::string, std::string> userRows;
        for (const auto& [id, u] : accounts.users())
            userRows[id] = u.loginName + '\n' + u.realName + '\n' + u.mobile + '\n' +
                           hex(u.password.salt) + '\n' + hex(u.password.hash) + '\n' +
                           std::to_string(u.password.iterations) + '\n' + u.idCard + '\n' +
                           u.bankCard + '\n' + u.bankName + '\n' + u.bankBranch;
        small(
            kept_.users, std::move(userRows),
            [&](const std::string& id) {
                const User& u = accounts.users().at(id);
                // Values are bound by position, in the column order of kSchema.
                SQLite::Statement q(db_,
                                    "INSERT OR REPLACE INTO users VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                    "?, ?, ?)");
                q.bind(1, u.userId);
                q.bind(2, u.loginName);
                q.bind(3, u.realName);
                q.bind(4, u.mobile);
                q.bind(5, hex(u.password.salt));
                q.bind(6, hex(u.password.hash));
                q.bind(7, u.password.iterations);
                q.bind(8, u.idCard);
                q.bind(9, u.bankCard);
                q.bind(10, u.bankName);
                q.bind(11, u.bankBranch);
                q.exec();
            },
            [&](const std::string& id) {
                SQLite::Statement q(db_, "DELETE FROM users WHERE userId = ?");
                q.bind(1, id);
                q.exec();
            });

        // The logins, so that a client stays logged in across a restart of the broker: the
        // tokens' hashes only, never a token a client could log in with.
        std::map<std::string, std::string> loginRows;
        // Keeps the whole token by its hash, since the write callback below is given only the key.
        std::map<std::string, Accounts::SavedToken> logins;
        for (const auto& t : accounts.savedTokens()) {
            loginRows[t.tokenHash] = t.userId + '\n' + std::to_string(millis(t.expires));
            logins[t.tokenHash] = t;
        }
        small(
            kept_.logins, std::move(loginRows),
            [&](const std::string& hash) {
                const auto& t = logins.at(hash);
                SQLite::Statement q(db_, "INSERT OR REPLACE INTO logins VALUES (?, ?, ?)");
                q.bind(1, t.tokenHash);
                q.bind(2, t.userId);
                q.bind(3, static_cast<std::int64_t>(millis(t.expires)));
                q.exec();
            },
            [&](const std::string& hash) {
                SQLite::Statement q(db_, "DELETE FROM logins WHERE tokenHash = ?");
                q.bind(1, hash);
                q.exec();
            });

        // The market time and the machine time at which it was reached are saved as a pair;
        // resumedMarketTime works from the difference between the latter and the present.
        std::map<std::string, std::string> metaRows{
            {"backOffice", json::serialize(office.savedCounters())},
            {"marketTime", std::to_string(millis(marketTime))},
            {"marketTimeReachedAt", std::to_string(millis(machineTime))}};
        // metaRows is copied, not moved, into the call because the write callback still looks up
        // its text there. The ledgers below need the same; the users do not, as their callback
        // reads from `accounts`.
        small(
            kept_.meta, metaRows,
            [&](const std::string& key) {
                SQLite::Statement q(db_, "INSERT OR REPLACE INTO meta VALUES (?, ?)");
                q.bind(1, key);
                q.bind(2, metaRows.at(key));
                q.exec();
            },
            [&](const std::string& key) {
                SQLite::Statement q(db_, "DELETE FROM meta WHERE key = ?");
                q.bind(1, key);
                q.exec();
            });

        // One row per ledger for its own fields; the lists are written below, a row per record, so
        // that one new deal does not rewrite the rest.
        std::map<std::string, std::string> ledgerRows;
        for (const auto& [id, l] : office.ledgers())
            ledgerRows[id] = json::serialize(savedLedgerFields(l));
        small(
            kept_.ledgers, ledgerRows,
            [&](const std::string& id) {
                SQLite::Statement q(db_, "INSERT OR REPLACE INTO ledgers VALUES (?, ?)");
                q.bind(1, id);
                q.bind(2, ledgerRows.at(id));
                q.exec();
            },
            [&](const std::string& id) {
                // The user's records go here as well, because the loop over records below visits
                // only ledgers that still exist.
                SQLite::Statement q(db_, "DELETE FROM ledgers WHERE userId = ?");
                q.bind(1, id);
                q.exec();
                SQLite::Statement r(db_, "DELETE FROM records WHERE userId = ?");
                r.bind(1, id);
                r.exec();
            });

        // The records of each ledger. A list grows at its end (messages at their start), and
        // a record that can no longer change (a settled one) is not looked at again: when the
        // list still holds, where they stood, the records the last save kept, a save looks only
        // at the new records and at those that may still change. A list changed otherwise is
        // looked at whole.
        SQLite::Statement upsert(db_, "INSERT OR REPLACE INTO records VALUES (?, ?, ?, ?)");
        // Both statements are prepared once and reused for the records of every ledger, which is
        // why each exec is followed by a reset.
        SQLite::Statement erase(db_,
                                "DELETE FROM records WHERE userId = ? AND kind = ? AND id = ?");
        for (const auto& [userId, l] : office.ledgers()) {
            auto& kinds = kept_.records[userId];
            // Saves one list of one ledger. idOf gives the record's key, settledOf tells whether
            // it can no longer change, signatureOf gives the text compared with the last save, and
            // textOf gives the text to store. textOf is handed the signature so that a kind whose
            // signature is its full JSON is not serialized twice.
            auto kindOf = [&](Kind kind, const auto& records, auto&& idOf, auto&& settledOf,
                              auto&& signatureOf, auto&& textOf) {
                KindRows& kept = kinds[kind];
                Rows& rows = kept.byId;
                // A message changes only by being read, which moves the ledger's read mark: its
                // rows count as settled until the mark moves, and are then all compared again.
                const bool marked = kind == message;
                const bool lookAgain = marked && kept.mark != l.readMark;
                const auto write = [&](const auto& x, const std::string& id,
                                       const std::string& signature) {
                    upsert.bind(1, userId);
                    upsert.bind(2, int(kind));
                    upsert.bind(3, id);
                    upsert.bind(4, textOf(x, signature));
                    upsert.exec();
                    upsert.reset();
                };
                // The row kept of a record: its text only while the record may change.
                const auto keptRow = [&](const auto& x, std::string signature) {
                    // Settled rows are not compared again, so their text is let go to spare
                    // memory. Messages keep theirs, since a moved read mark has them compared
                    // after all.
                    const bool settled = settledOf(x);
                    if (settled && !marked) signature.clear();
                    return Row{std::move(signature), settled};
                };
                const std::size_t had = kept.sequence.size();
                const std::size_t count = std::size(records);
                // Added at the start of the list (messages) or at its end.
                const bool atFront = kind == message;
                // How far the kept records have moved. With 5 messages kept and 7 now, the shift
                // is 2, so the one kept at place 0 now stands at 2. Lists that grow at their end
                // have a shift of 0.
                const std::size_t shift = atFront && count > had ? count - had : 0;
                bool inPlace = false;
                // The short way needs to reach records by index; a container without random access
                // takes the whole pass below.
                if constexpr (std::random_access_iterator<decltype(std::begin(records))>) {
                    const auto at = [&](std::size_t i) -> const auto& {
                        return std::begin(records)[std::ptrdiff_t(i)];
                    };
                    // A sample, not a full comparison: the first and last kept records must stand
                    // where expected. With 5 orders kept and 7 now, those are places 0 and 4. A
                    // list that shrank or had no kept records fails at once. Settled records in
                    // between are not checked, so a list must not swap them while keeping its
                    // ends.
                    inPlace = !lookAgain && had > 0 && count >= had &&
                              idOf(at(shift)) == kept.sequence.front()->first &&
                              idOf(at(shift + had - 1)) == kept.sequence.back()->first;
                    // Each record that may still change is checked as well, because it is about to
                    // be compared with the row remembered for its place.
                    for (std::size_t i = 0; inPlace && i < kept.open.size(); ++i)
                        inPlace =
                            idOf(at(shift + kept.open[i])) == kept.sequence[kept.open[i]]->first;
                    // Where the new records begin. Growing from 5 to 7, they are places 0 and 1
                    // for messages, and 5 and 6 for the other kinds.
                    const std::size_t fresh = atFront ? 0 : had;
                    // A "new" record whose id already has a row means the list was rearranged, so
                    // the whole pass must sort it out.
                    for (std::size_t i = fresh; inPlace && i < fresh + count - had; ++i)
                        inPlace = !rows.contains(idOf(at(i)));
                    if (inPlace) {
                        std::vector<std::size_t> open;
                        // Only the records left open by the last save are compared. The new `open`
                        // list takes their shifted places, and one that has settled since is left
                        // out of it after this last write.
                        for (const std::size_t i : kept.open) {
                            const auto& x = at(shift + i);
                            Rows::value_type* row = kept.sequence[i];
                            std::string signature = signatureOf(x);
                            if (!settledOf(x)) open.push_back(shift + i);
                            if (row->second.signature == signature) continue;
                            write(x, row->first, signature);
                            // The closure holds a pointer to the row until after the commit, so
                            // Rows must not move its elements when others are added.
                            written.push_back(
                                [row, r = keptRow(x, std::move(signature))]() mutable {
                                    row->second = std::move(r);
                                });
                        }
                        std::vector<std::pair<std::string, Row>> added;
                        // New records have no row to compare with, so they are written straight
                        // away.
                        for (std::size_t i = fresh; i < fresh + count - had; ++i) {
                            const auto& x = at(i);
                            std::string signature = signatureOf(x);
                            write(x, idOf(x), signature);
                            if (!settledOf(x)) open.push_back(i);
                            added.emplace_back(idOf(x), keptRow(x, std::move(signature)));
                        }
                        // The rows go into byId first, and then pointers to them join `sequence`
                        // at the end where the list grew. The read mark needs no update: for
                        // messages this path is taken only when it has not moved.
                        written.push_back([&kept, atFront, open = std::move(open),
                                           added = std::move(added)]() mutable {
                            std::vector<Rows::value_type*> fresh;
                            for (auto& [id, row] : added)
                                fresh.push_back(
                                    &*kept.byId.insert_or_assign(id, std::move(row)).first);
                            if (atFront)
                                kept.sequence.insert(kept.sequence.begin(), fresh.begin(),
                                                     fresh.end());
                            else
                                kept.sequence.insert(kept.sequence.end(), fresh.begin(),
                                                     fresh.end());
                            kept.open = std::move(open);
                        });
                        return;
                    }
                }
                // The whole list: each record's row found by its place in the list the last save
                // went through, or by its id when it moved.
                std::vector<Rows::value_type*> sequence;
                sequence.reserve(count);
                std::vector<std::pair<std::size_t, std::string>> added;
                // How many places a record may have moved if the list grew at its front, used as
                // the second guess below.
                const std::size_t grown = count > had ? count - had : 0;
                std::size_t known = 0;
                for (const auto& x : records) {
                    const std::string& id = idOf(x);
                    const std::size_t at = sequence.size();
                    const auto keptAt = [&](std::size_t i) -> Rows::value_type* {
                        return i < had && kept.sequence[i]->first == id ? kept.sequence[i]
                                                                        : nullptr;
                    };
                    // The row is sought at the same place, then at the place before the growth,
                    // and last by id. With 3 kept and 5 now, the record at place 4 is tried at 4,
                    // beyond the kept ones, and then at 2. The two guesses spare a lookup for most
                    // lists that only grew.
                    Rows::value_type* row = keptAt(at);
                    if (!row && at >= grown) row = keptAt(at - grown);
                    if (!row) {
                        if (auto it = rows.find(id); it != rows.end()) row = &*it;
                    }
                    // A new record leaves a null here, as its row does not exist until the commit;
                    // `added` remembers the place and the id to fill it in.
                    sequence.push_back(row);
                    if (row) {
                        ++known;
                        // Passed over after being counted in `known` and given its place, which
                        // the removal check and the new sequence both need.
                        if (row->second.settled && !lookAgain) continue;
                    } else {
                        added.emplace_back(at, id);
                    }
                    std::string signature = signatureOf(x);
                    if (row && row->second.signature == signature) continue;
                    write(x, id, signature);
                    written.push_back([&rows, id, r = keptRow(x, std::move(signature))]() mutable {
                        rows[id] = std::move(r);
                    });
                }
                // When each kept row was met in the list, none can have gone and the set of ids is
                // not built. With 4 rows kept and only 3 of them met, one must be erased.
                if (known != rows.size()) {
                    std::unordered_set<std::string> now;
                    for (const auto& x : records) now.insert(idOf(x));
                    for (const auto& [id, row] : rows) {
                        if (now.contains(id)) continue;
                        erase.bind(1, userId);
                        erase.bind(2, int(kind));
                        erase.bind(3, id);
                        erase.exec();
                        erase.reset();
                        written.push_back([&rows, id] { rows.erase(id); });
                    }
                }
                // After this kind's rows are written and removed: a row of every record, and
                // where those that may still change stand.
                written.push_back([&kept, mark = l.readMark, sequence = std::move(sequence),
                                   added = std::move(added)]() mutable {
                    // The new rows are in byId by now, put there by closures queued earlier, so
                    // their pointers can be found.
                    for (auto& [at, id] : added) {
                        auto it = kept.byId.find(id);
                        sequence[at] = it == kept.byId.end() ? nullptr : &*it;
                    }
                    // No null may remain, since the loop below reads through each pointer.
                    std::erase(sequence, nullptr);
                    kept.sequence.assign(sequence.begin(), sequence.end());
                    kept.open.clear();
                    // Places in `open` are counted in the finished sequence, the form in which the
                    // next save uses them.
                    for (std::size_t i = 0; i < kept.sequence.size(); ++i) {
                        if (!kept.sequence[i]->second.settled) kept.open.push_back(i);
                    }
                    kept.mark = mark;
                });
            };
            // Shared answers for kindOf. `never` and `always` serve as settledOf; `same` stores
            // the signature itself as the record's text.
            const auto never = [](const auto&) { return false; };
            const auto always = [](const auto&) { return true; };
            const auto same = [](const auto&, const std::string& signature) { return signature; };
            // Lots are never settled, so each save serializes and compares every lot, and writes
            // those whose JSON changed.
            kindOf(
                lot, l.lots, [](const Lot& x) -> const std::string& { return x.positionId; }, never,
                [](const Lot& x) { return json::serialize(savedLot(x)); }, same);
            // An order is compared until it leaves the waiting and partly filled states. The save
            // that first sees it in another state writes it for the last time, unless a later save
            // writes everything.
            kindOf(
                order, l.orders, [](const Order& x) -> const std::string& { return x.delegateId; },
                [](const Order& x) {
                    return x.state != OrderState::waiting && x.state != OrderState::partlyFilled;
                },
                [](const Order& x) { return json::serialize(savedOrder(x)); }, same);
            // A deal is serialized only when written, which happens when its id first appears. A
            // deal altered later under the same id would not reach the file until a save of
            // everything.
            kindOf(
                deal, l.deals, [](const Deal& x) -> const std::string& { return x.tradeId; },
                always, [](const Deal&) { return std::string(); },
                [](const Deal& x, const std::string&) { return json::serialize(savedDeal(x)); });
            kindOf(
                stop, l.stopLosses,
                [](const StopLoss& x) -> const std::string& { return x.orderId; }, never,
                [](const StopLoss& x) { return json::serialize(savedStopLoss(x)); }, same);
            kindOf(
                condition, l.conditions,
                [](const ConditionOrder& x) -> const std::string& { return x.orderId; }, never,
                [](const ConditionOrder& x) { return json::serialize(savedCondition(x)); }, same);
            // The signature is the read flag alone: when the mark moves, a message going from "0"
            // to "1" is written again and the others are left. Any other change to a message would
            // go unnoticed.
            kindOf(
                message, l.messages,
                [](const UserMessage& x) -> const std::string& { return x.id; }, always,
                [](const UserMessage& x) { return std::string(x.read ? "1" : "0"); },
                [](const UserMessage& x, const std::string&) {
                    return json::serialize(savedMessage(x));
                });
            // The key of the entry becomes the record's id, and load uses it as the key again.
            // Like deals, a statement is written when it first appears.
            kindOf(
                statement, l.statements,
                [](const auto& x) -> const std::string& { return x.first; }, always,
                [](const auto&) { return std::string(); },
                [](const auto& x, const std::string&) { return json::serialize(x.second); });
        }
        tx.commit();
    } catch (...) {
        // The rollback brought the deleted rows back to the file, so the memory of them must
        // return too.
        if (everything) kept_ = std::move(before);
        throw;
    }
    // The order of the queue matters: a kind's rows are added and removed before the closure that
    // rebuilds its sequence looks them up.
    for (auto& apply : written) apply();
}

// The engine's side ----------------------------------------------------------------------------

bool Engine::saveState(const std::string& path, std::string* error) {
    std::lock_guard lock(mutex_);
    try {
        // A new store remembers no rows, hence the save of everything. It is dropped afterwards:
        // store_ and the saved revision stay as they are, so this writes a copy and does not
        // change where the engine keeps its state.
        StateStore(path).save(accounts_, *backOffice_, now_, marketReachedAt_, true);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

// Takes the state over from a file without keeping that file as the store; later changes still go
// to store_, if there is one. A missing file is created, holds no users, and so changes nothing
// while the call returns true.
bool Engine::loadState(const std::string& path, std::string* error) {
    std::lock_guard lock(mutex_);
    try {
        StateStore store(path);
        restoreFrom(store);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

// The callers hold mutex_. The saved market time is not applied here: now_ is left as it is.
void Engine::restoreFrom(StateStore& store) {
    // Everything is read before anything is replaced: a file that cannot be read leaves the
    // engine as it was.
    auto loaded = store.load();
    if (!loaded.any) return;  // a new state file: the demo users stay
    // Built beside the old one, so a throw while restoring it also leaves the engine's members
    // untouched.
    auto office = std::make_unique<BackOffice>(*reference_, *market_);
    office->restore(loaded.backOffice);
    for (const auto& [id, u] : loaded.accounts.users()) office->open(id, u.loginName, u.realName);
    // The saved users replace the fresh demo users and their passwords.
    accounts_ = std::move(loaded.accounts);
    // The previous back office is destroyed here, once its replacement is complete.
    backOffice_ = std::move(office);
    demo_.clear();
}

bool Engine::openState(const std::string& path, std::string* error) {
    std::lock_guard lock(mutex_);
    try {
        // Kept local until the end, so that a failure on the way does not leave the engine writing
        // to a store it could not set up.
        auto store = std::make_unique<StateStore>(path);
        restoreFrom(*store);
        // The trading days the market passed while the broker was down are settled now, before
        // the broker serves anyone (no client is there to be told).
        std::vector<Push> unseen;
        backOffice_->settleDue(seconds(), unseen);
        // Written whole once, in the form this broker writes.
        store->save(accounts_, *backOffice_, now_, marketReachedAt_, true);
        // Taken only after the full save, which also filled the store's memory of its rows; from
        // here on persist can save just the differences.
        store_ = std::move(store);
        // Marks the present state as saved, so persist writes nothing until the revision moves.
        savedRevision_ = revision_;
        savedMarketTime_ = now_;
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

// Writes the clock alone, without going through accounts and ledgers.
void StateStore::saveMarketTime(TimePoint marketTime, TimePoint machineTime) {
    const std::map<std::string, std::string> rows{
        {"marketTime", std::to_string(millis(marketTime))},
        {"marketTimeReachedAt", std::to_string(millis(machineTime))}};
    // One transaction for both rows: a new market time beside an old machine time would make
    // resumedMarketTime count the same stretch twice.
    SQLite::Transaction tx(db_);
    for (const auto& [key, text] : rows) {
        SQLite::Statement q(db_, "INSERT OR REPLACE INTO meta VALUES (?, ?)");
        q.bind(1, key);
        q.bind(2, text);
        q.exec();
    }
    tx.commit();
    // Keeps the memory equal to the file. Otherwise a later save could find its text equal to an
    // outdated one and skip a row that differs.
    for (const auto& [key, text] : rows) kept_.meta[key] = Row{text, false};
}

std::optional<TimePoint> Engine::savedMarketTime(const std::string& path) {
    const auto saved = StateStore::marketClockOf(path);
    if (!saved) return std::nullopt;
    return saved->market;
}

// Moves the saved market time on by the machine time passed since, multiplied by `speed`. Saved at
// market 10:00 and machine 12:00, with the machine now at 12:10 and a speed of 6, the market
// resumes at 11:00.
std::optional<TimePoint> Engine::resumedMarketTime(const std::string& path, TimePoint machineNow,
                                                   double speed) {
    using namespace std::chrono;
    const auto saved = StateStore::marketClockOf(path);
    if (!saved) return std::nullopt;
    // Without a machine time, or when the machine's clock stands at or before the saved one, there
    // is nothing to add and the market resumes where it stopped.
    if (!saved->machine || machineNow <= *saved->machine) return saved->market;
    // A century at most: a file left for long under a fast clock stays within the clock's range.
    constexpr double kMost = 100 * 365.25 * 86400;
    // In the example above, 600 seconds times 6 gives 3600. The cap of 3,155,760,000 seconds is
    // applied while the value is still a double, before the cast to clock ticks could overflow.
    const double ahead =
        std::min(duration<double>(machineNow - *saved->machine).count() * speed, kMost);
    return saved->market + duration_cast<system_clock::duration>(duration<double>(ahead));
}

// Does nothing while no store is open; the limit is not remembered for a store opened later.
void Engine::limitStatePages(int pages) {
    std::lock_guard lock(mutex_);
    if (store_) store_->limitPages(pages);
}

// Makes the changes since the last save lasting, or undoes them. True means the file holds them,
// or there was nothing to save or no store; only then are the token changes passed on. Called with
// mutex_ held, as flushState does.
bool Engine::persist() {
    if (store_ && revision_ != savedRevision_) {
        try {
            // Saves only the differences, which relies on the full save openState made through
            // this same store.
            store_->save(accounts_, *backOffice_, now_, marketReachedAt_);
            savedRevision_ = revision_;
            savedMarketTime_ = now_;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "fc-broker: state not saved, change undone: %s\n", e.what());
            // The change is not made: the engine goes back to what the file holds.
            try {
                // The failed transaction left the file at the last good save, so reading it back
                // drops the change that could not be written. If this fails too, the engine keeps
                // what it has in memory and the call still returns false.
                restoreFrom(*store_);
            } catch (const std::exception& again) {
                std::fprintf(stderr, "fc-broker: state not read back: %s\n", again.what());
            }
            // The engine is back at the saved revision, so the next call does not try to save
            // again until something changes.
            revision_ = savedRevision_;
            // These token changes belong to the change that was undone, so nobody is told of them.
            tokenChanges_.clear();
            return false;
        }
    }
    // Reached only after a successful save or when none was needed, so the callback does not hear
    // of a login the file failed to keep.
    for (const auto& [token, valid] : tokenChanges_) {
        if (options_.tokenChanged) options_.tokenChanged(token, valid);
    }
    tokenChanges_.clear();
    return true;
}

bool Engine::flushState(std::string* error) {
    std::lock_guard lock(mutex_);
    if (!store_) return true;
    // The market time can move without a new revision, and persist would then see nothing to save;
    // raising the revision makes it write the clock.
    if (now_ != savedMarketTime_) ++revision_;
    if (persist()) return true;
    if (error) *error = "state not saved";
    return false;
}

}  // namespace broker
