#include "db/db.h"

#include <SQLiteCpp/Database.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/app_folders.h"
#include "platform/private_files.h"

namespace fc {

DB& DB::shared() {
    static DB* instance = new DB(platform::AppFolders::library() / "db.sqlite3");
    return *instance;
}

DB::DB(const std::filesystem::path& file) : file_(file) {
    // Debug lines never reach the log file: a failed open is not logged.
    Log::debug("db: " + file_.string());
    // The database is the user's alone (0600); SQLite gives its -wal, -shm and -journal files the
    // rights of the database file.
    // An in-memory database has no file.
    if (file_ != ":memory:" && !file_.empty()) {
        if (const int fd = platform::openPrivateFile(file_, O_RDWR | O_CREAT); fd >= 0) ::close(fd);
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            auto companion = file_;
            companion += suffix;
            platform::restrictToOwner(companion);
        }
    }
    // The connection goes to one caller at a time (`use`), so SQLite's own lock on it, taken at
    // every column read, is left out.
    try {
        database_ = std::make_unique<SQLite::Database>(
            file_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
    } catch (const SQLite::Exception& e) {
        Log::debug("[DB ERROR] " + db::Connection::errorOf(e).description());
    }
}

DB::~DB() = default;

void DB::createTables(const std::vector<const db::TableSchema*>& tables) {
    use([&](db::Connection& c) {
        for (const auto* table : tables) {
            if (auto r = c.execute(table->createStatement); !r) Log::dbError(r.error());
            for (const auto& statement : table->indexStatements) {
                if (auto r = c.execute(statement); !r) Log::dbError(r.error());
            }
        }
        statements_.clear();  // compiled again against the new schema
        return 0;
    });
}

std::optional<std::int64_t> DB::scalar(std::string_view sql,
                                       const std::vector<db::SqlValue>& values) {
    auto r = use([&](db::Connection& c) { return c.scalar(sql, values); });
    if (!r) return std::nullopt;
    if (!*r) {
        Log::dbError(r->error());
        return std::nullopt;
    }
    return **r;
}

Result<void> DB::execute(std::string_view sql, const std::vector<db::SqlValue>& values) {
    return logged(use([&](db::Connection& c) { return c.execute(sql, values); }));
}

Result<void> DB::logged(std::optional<Result<void>> r) {
    if (!r) return db::makeError(db::ErrorCode::notOpen);
    if (!*r) Log::dbError(r->error());
    return std::move(*r);
}

}  // namespace fc
