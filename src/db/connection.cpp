/*
 * Runs SQL text with bound values on one SQLite connection and reuses compiled statements between
 * calls. Executing and scalar reads both go through prepare, which leases a statement from the
 * cache, or makes one when there is no cache, and binds the values. The lease's destructor hands a
 * kept statement back, so the lease must outlive each use of its statement.
 */
#include "db/connection.h"

namespace fc::db {

Error Connection::errorOf(const SQLite::Exception& e) {
    return Error{std::string(kSQLiteErrorDomain), e.getExtendedErrorCode(), e.what()};
}

StatementCache::StatementCache() = default;
StatementCache::~StatementCache() = default;

StatementCache::Lease::~Lease() {
    // Null for a statement of its own and for a lease that was moved from, so a kept statement is
    // handed back once.
    if (!kept_) return;
    // Ready for the next lease: no step in progress, no values left bound.
    // (tryReset gives the last step's error, if any: the statement is reset all the same; clearing
    // the bindings cannot fail.)
    statement_->tryReset();
    try {
        statement_->clearBindings();
    } catch (const SQLite::Exception&) {
    }
    kept_->busy = false;
}

bool StatementCache::Lease::discard() {
    if (!kept_) return false;
    kept_->stale = true;
    return true;
}

StatementCache::Lease StatementCache::lease(SQLite::Database& db, std::string_view sql) {
    if (database_ != &db) {
        clear();
        database_ = &db;
    }
    auto found = kept_.find(sql);
    if (found != kept_.end() && found->second.stale) {
        // Found not to fit by its last user: compiled again unless it is in use.
        if (found->second.busy) {
            return Lease(std::make_unique<SQLite::Statement>(db, std::string(sql)));
        }
        // Erasing invalidates the iterator; setting it to the end sends the text through the
        // compile branch below.
        kept_.erase(found);
        found = kept_.end();
    }
    if (found == kept_.end()) {
        // At 64 texts every idle statement goes at once. Busy ones stay, because their leases
        // point into the map, so it can grow past the limit.
        if (kept_.size() >= kMaxKept) clear();
        auto statement = std::make_unique<SQLite::Statement>(db, std::string(sql));
        found = kept_.emplace(std::string(sql), Kept{std::move(statement)}).first;
    } else if (found->second.busy) {
        return Lease(std::make_unique<SQLite::Statement>(db, std::string(sql)));
    }
    found->second.busy = true;
    return Lease(*found->second.statement, found->second);
}

void StatementCache::clear() {
    std::erase_if(kept_, [](const auto& entry) { return !entry.second.busy; });
}

StatementCache::Lease Connection::prepare(std::string_view sql,
                                          const std::vector<SqlValue>& values) {
    auto lease =
        cache_ ? cache_->lease(db_, sql)
               : StatementCache::Lease(std::make_unique<SQLite::Statement>(db_, std::string(sql)));
    auto& s = *lease;
    // SQLite numbers parameters from 1: with two values, the first binds to 1 and the second to 2.
    int index = 1;
    for (const auto& v : values) {
        std::visit(
            [&](const auto& x) {
                using X = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<X, std::nullptr_t>) {
                    s.bind(index);
                } else {
                    s.bind(index, x);
                }
            },
            v.get());
        ++index;
    }
    return lease;
}

Result<void> Connection::execute(std::string_view sql, const std::vector<SqlValue>& values) {
    return guarded([&]() -> Result<void> {
        (*prepare(sql, values)).exec();
        return {};
    });
}

Result<std::int64_t> Connection::scalar(std::string_view sql, const std::vector<SqlValue>& values) {
    return guarded([&]() -> Result<std::int64_t> {
        auto statement = prepare(sql, values);
        auto& s = *statement;
        // No row and a stored 0 give the same result.
        if (!s.executeStep()) return std::int64_t{0};
        return s.getColumn(0).getInt64();
    });
}

}  // namespace fc::db
