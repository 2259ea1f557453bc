#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/result.h"
#include "db/connection.h"
#include "db/db_errors.h"
#include "db/table_schema.h"
#include "log/log.h"

namespace fc {

// The app's SQLite database: one connection, opened for reading and writing (the file is created
// when missing) and kept for the life of the object; never reopened. When opening fails the
// object has no connection and every table operation does nothing and gives its empty result.
//
// Conventions of every table operation (the records' table code follows them through the
// helpers below):
//   - reads without a connection: nothing happens, nothing is logged, the result is empty (an
//     empty list, nothing);
//   - a failing read is logged with Log::dbError ("[DB ERROR] ...") and gives the empty result;
//   - writes give Result<void>: a failing statement is logged and is the error; without a
//     connection the error is db::ErrorCode::notOpen, not logged;
//   - whole records are written by INSERT OR REPLACE on the table's unique key;
//   - statements are fixed texts with every value bound.
//
// The connection serves more than one thread (the code-table update writes from a background
// task): `use` and `transaction` hand it to one caller at a time. They do not nest: work given
// to them reaches the database only through the connection it gets.
class DB {
public:
    // The database of the app, "db.sqlite3" in the Library folder; opened on first use and never
    // released.
    static DB& shared();

    explicit DB(const std::filesystem::path& file);
    ~DB();
    DB(const DB&) = delete;
    DB& operator=(const DB&) = delete;

    bool isOpen() const { return database_ != nullptr; }
    const std::filesystem::path& file() const { return file_; }

    // Creates each table that does not exist yet, in the order given; a table that exists stays
    // as it is. A failure is logged and the next table is still created. Nothing happens without
    // a connection.
    void createTables(const std::vector<const db::TableSchema*>& tables);

    // Runs `work` with the connection, alone on it; nothing without a connection.
    template <class F>
    auto use(F&& work) -> std::optional<std::invoke_result_t<F, db::Connection&>> {
        if (!database_) return std::nullopt;
        std::lock_guard lock(mutex_);
        db::Connection connection(*database_, &statements_, &tableCaches_);
        return work(connection);
    }

    // `body` in a deferred transaction, alone on the connection: committed when it succeeds,
    // rolled back when it fails. The error is not logged here (callers decide); without a
    // connection the result is the error `notOpen`.
    template <class F>
    Result<void> transaction(F&& body) {
        auto r = use([&](db::Connection& c) { return c.transaction(body); });
        if (!r) return db::makeError(db::ErrorCode::notOpen);
        return std::move(*r);
    }

    // The helpers of the conventions above.

    template <json::Record T>
    std::vector<T> rows(std::string_view sql, const std::vector<db::SqlValue>& values = {}) {
        return valueOrEmpty(use([&](db::Connection& c) { return c.rows<T>(sql, values); }));
    }

    template <json::Record T>
    std::vector<std::shared_ptr<const T>> sharedRows(std::string_view sql,
                                                     const std::vector<db::SqlValue>& values = {}) {
        return valueOrEmpty(use([&](db::Connection& c) { return c.sharedRows<T>(sql, values); }));
    }

    template <json::Record T>
    std::optional<T> firstRow(std::string_view sql, const std::vector<db::SqlValue>& values = {}) {
        return valueOrEmpty(use([&](db::Connection& c) { return c.firstRow<T>(sql, values); }));
    }

    template <json::Record T>
    std::vector<T> select(const db::TableSchema& table, const db::Filter& filter) {
        return valueOrEmpty(use([&](db::Connection& c) { return c.select<T>(table, filter); }));
    }

    // The integer of a COUNT or EXISTS; nothing without a connection or on failure.
    std::optional<std::int64_t> scalar(std::string_view sql,
                                       const std::vector<db::SqlValue>& values = {});

    // Runs one statement.
    Result<void> execute(std::string_view sql, const std::vector<db::SqlValue>& values = {});

    template <json::Record T>
    Result<void> insert(const db::TableSchema& table, const T& record) {
        return logged(use([&](db::Connection& c) { return c.insert(table, record); }));
    }

    // Data of `table` kept in memory (an index of its rows, say): made by `read` (given the
    // connection, alone on it; it gives Result<T>) at the first use after each write of the table
    // through the table operations (see db::TableCaches for what counts), then shared; or made
    // ahead by the writer (Connection::keepTableCache). While a transaction writes the table,
    // the data from before it is given without waiting for the transaction. Null without a
    // connection or when `read` fails (logged).
    template <class T, class F>
    std::shared_ptr<const T> tableCache(std::string_view table, F&& read) {
        if (!database_) return nullptr;
        if (auto data = tableCaches_.find<T>(table)) return data;
        return valueOrEmpty(use([&](db::Connection& c) -> Result<std::shared_ptr<const T>> {
            // Perhaps made while this waited for the connection (by a transaction, say).
            if (auto data = tableCaches_.find<T>(table)) return data;
            // No write can come between the count and the reading: both hold the connection.
            const auto writes = tableCaches_.writes(table);
            Result<T> made = read(c);
            if (!made) return made.error();
            auto data = std::make_shared<const T>(std::move(*made));
            tableCaches_.keep<T>(table, writes, data);
            return data;
        }));
    }

private:
    // A write's result: `notOpen` without a connection; a failure is logged.
    static Result<void> logged(std::optional<Result<void>> r);

    template <class V>
    static V valueOrEmpty(std::optional<Result<V>> r) {
        if (!r) return V{};
        if (!*r) {
            Log::dbError(r->error());
            return V{};
        }
        return std::move(**r);
    }

    std::filesystem::path file_;
    std::unique_ptr<SQLite::Database> database_;
    db::StatementCache statements_;  // after the database: its statements go first
    db::TableCaches tableCaches_;
    std::mutex mutex_;
};

}  // namespace fc
