#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/json_codec.h"
#include "base/result.h"
#include "db/filter.h"
#include "db/row_codec.h"
#include "db/sql_value.h"
#include "db/table_caches.h"
#include "db/table_schema.h"

namespace fc::db {

// Prepared statements kept by their text, so that a query asked again is not compiled again. A
// statement handed out is busy until its lease ends (then it is reset and its values cleared); a
// text asked for while its statement is busy gets a statement of its own.
//
// A statement is compiled against the schema of its time, whoever changes the table later (DDL on
// this connection or another process on the file). SQLite compiles a kept statement again by
// itself when its step finds the schema changed, and a `SELECT *` then lists the columns the table
// has now: readers take the columns by name after the first step (RowCodec::Reader). What SQLite
// does not mend is the wrapper's count of the result's columns, taken when the statement was
// first made: a reader that finds a column unnamed or missing discards the statement
// (Lease::discard) and reads once more through one compiled afresh. No use of a statement costs a
// second one.
class StatementCache {
    struct Kept;

public:
    class Lease {
    public:
        // A statement of its own, not kept.
        explicit Lease(std::unique_ptr<SQLite::Statement> own)
            : own_(std::move(own)), statement_(own_.get()), kept_(nullptr) {}
        Lease(Lease&& other) noexcept
            : own_(std::move(other.own_)),
              statement_(other.statement_),
              kept_(std::exchange(other.kept_, nullptr)) {}
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        SQLite::Statement& operator*() const { return *statement_; }

        // The statement no longer fits what it reads: a kept one is compiled again at its next
        // lease. False for a statement of its own (it goes with the lease anyway).
        bool discard();

    private:
        friend class StatementCache;
        Lease(SQLite::Statement& statement, Kept& kept) : statement_(&statement), kept_(&kept) {}

        std::unique_ptr<SQLite::Statement> own_;
        SQLite::Statement* statement_;
        Kept* kept_;  // null for a statement of its own
    };

    StatementCache();
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The statement of `sql`, prepared once. Throws SQLite::Exception when the text does not
    // compile.
    Lease lease(SQLite::Database& db, std::string_view sql);
    // Drops every statement not in use.
    void clear();

private:
    struct Kept {
        std::unique_ptr<SQLite::Statement> statement;
        bool busy = false;
        bool stale = false;  // discarded by its last user
    };
    static constexpr std::size_t kMaxKept = 64;  // texts made from filters vary; keep a bounded set

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, Kept, TextHash, std::equal_to<>> kept_;
    const SQLite::Database* database_ = nullptr;  // the one its statements belong to
};

// The SQLite connection as table operations use it. Every statement is prepared from a fixed
// text and its values are bound; SQLite's exceptions end here and come back as errors (domain
// "SQLite", the extended result code, SQLite's message). Not synchronised: reach it through DB,
// which hands it to one caller at a time.
class Connection {
public:
    // Without a cache, every statement is prepared anew; without table caches, writes are not
    // counted.
    explicit Connection(SQLite::Database& database, StatementCache* cache = nullptr,
                        TableCaches* tableCaches = nullptr)
        : db_(database), cache_(cache), tableCaches_(tableCaches) {}

    Result<void> execute(std::string_view sql, const std::vector<SqlValue>& values = {});

    // The first column of the first row as an integer (COUNT, EXISTS); 0 without a row.
    Result<std::int64_t> scalar(std::string_view sql, const std::vector<SqlValue>& values = {});

    // Every row of a SELECT as a record, columns matched by name (RowCodec).
    template <json::Record T>
    Result<std::vector<T>> rows(std::string_view sql, const std::vector<SqlValue>& values = {}) {
        return rowsAs<T, T>(sql, values);
    }

    // The same, each record read straight into an instance of its own, shared by reference.
    template <json::Record T>
    Result<std::vector<std::shared_ptr<const T>>> sharedRows(
        std::string_view sql, const std::vector<SqlValue>& values = {}) {
        return rowsAs<T, std::shared_ptr<const T>>(sql, values);
    }

private:
    // The rows as T, or as shared instances of T.
    template <class T, class E>
    Result<std::vector<E>> rowsAs(std::string_view sql, const std::vector<SqlValue>& values) {
        return guarded([&]() -> Result<std::vector<E>> {
            for (int attempt = 0;; ++attempt) {
                auto statement = prepare(sql, values);
                auto& s = *statement;
                // The columns are known once the first step has run: a statement whose schema
                // changed under it is compiled again by that step.
                bool row = s.executeStep();
                typename RowCodec<T>::Reader reader(s);
                if (reader.error()) {
                    if (attempt == 0 && statement.discard()) continue;  // once, freshly compiled
                    return *reader.error();
                }
                std::vector<E> out;
                for (; row; row = s.executeStep()) {
                    if constexpr (std::is_same_v<E, T>) {
                        auto record = reader.read(s);
                        if (!record) return record.error();
                        out.push_back(std::move(*record));
                    } else {
                        auto record = std::make_shared<T>();
                        if (auto r = reader.readInto(s, *record); !r) return r.error();
                        out.push_back(std::move(record));
                    }
                }
                return out;
            }
        });
    }

public:
    // The first row of a SELECT as a record, or nothing without a row.
    template <json::Record T>
    Result<std::optional<T>> firstRow(std::string_view sql,
                                      const std::vector<SqlValue>& values = {}) {
        return guarded([&]() -> Result<std::optional<T>> {
            for (int attempt = 0;; ++attempt) {
                auto statement = prepare(sql, values);
                auto& s = *statement;
                if (!s.executeStep()) return std::optional<T>();
                typename RowCodec<T>::Reader reader(s);
                if (reader.error()) {
                    if (attempt == 0 && statement.discard()) continue;
                    return *reader.error();
                }
                auto record = reader.read(s);
                if (!record) return record.error();
                return std::optional<T>(std::move(*record));
            }
        });
    }

    // SELECT * of `table`, filtered, in table order (rowid: the order in which rows were
    // written; SQLite would otherwise give the order of an index it picks for the filter).
    template <json::Record T>
    Result<std::vector<T>> select(const TableSchema& table, const Filter& filter) {
        if (const auto* column = filter.unknownColumn(table)) {
            return makeError(ErrorCode::unknownColumn, *column + " in " + table.name);
        }
        return rows<T>("SELECT * FROM " + quoteIdentifier(table.name) + filter.whereClause() +
                           " ORDER BY rowid",
                       filter.values());
    }

    // INSERT OR REPLACE of one record by the table's insert statement. Counts as a write of the
    // table for its caches, whether it succeeds or not.
    template <json::Record T>
    Result<void> insert(const TableSchema& table, const T& record) {
        written(table);
        return guarded([&]() -> Result<void> {
            SQLite::Statement s(db_, table.insertStatement);
            RowCodec<T>::bind(s, record);
            s.exec();
            return {};
        });
    }

    // INSERT OR REPLACE of each record in order with one prepared statement; stops at the first
    // failure. Counts as a write of the table for its caches (also with no record: the caller
    // may have emptied the table first).
    template <json::Record T>
    Result<void> insertAll(const TableSchema& table, const std::vector<T>& records) {
        written(table);
        return guarded([&]() -> Result<void> {
            SQLite::Statement s(db_, table.insertStatement);
            for (const auto& record : records) {
                RowCodec<T>::bind(s, record);
                s.exec();
                s.reset();
            }
            return {};
        });
    }

    // `body` inside a deferred transaction: committed when it succeeds, rolled back when it
    // fails (its error is the result). Its writes count for the table caches when it ends.
    template <class F>
    Result<void> transaction(F&& body) {
        Pending pending;
        Pending* const outer = std::exchange(pending_, &pending);
        Result<void> r = guarded([&]() -> Result<void> {
            SQLite::Transaction t(db_, SQLite::TransactionBehavior::DEFERRED);
            Result<void> r = body(*this);
            if (!r) return r;  // the transaction rolls back as it goes
            t.commit();
            pending.committed = true;
            return {};
        });
        pending_ = outer;
        if (tableCaches_) {
            if (!pending.committed) pending.made.clear();
            tableCaches_->transactionEnded(pending.tables, std::move(pending.made));
        }
        return r;
    }

    // Keeps `data`, made from the rows of `table` as this connection sees them, as the table's
    // cached data (see TableCaches): inside a transaction from its commit on.
    template <class T>
    void keepTableCache(std::string_view table, std::shared_ptr<const T> data) {
        if (!tableCaches_) return;
        if (pending_) {
            std::erase_if(pending_->made, [&](const auto& m) { return m.table == table; });
            pending_->made.push_back({std::string(table), typeid(T), std::move(data)});
        } else {
            tableCaches_->keep<T>(table, tableCaches_->writes(table), std::move(data));
        }
    }

    static Error errorOf(const SQLite::Exception& e);

private:
    // The tables written and the data made in the transaction under way.
    struct Pending {
        std::vector<std::string> tables;
        std::vector<TableCaches::Made> made;
        bool committed = false;
    };

    void written(const TableSchema& table) {
        if (!tableCaches_) return;
        if (!pending_) return tableCaches_->written(table.name);
        if (std::find(pending_->tables.begin(), pending_->tables.end(), table.name) ==
            pending_->tables.end()) {
            pending_->tables.push_back(table.name);
        }
        // Data made earlier in the transaction is out of date now.
        std::erase_if(pending_->made, [&](const auto& m) { return m.table == table.name; });
    }

    // The statement of `sql` with `values` bound.
    StatementCache::Lease prepare(std::string_view sql, const std::vector<SqlValue>& values);

    template <class F>
    static auto guarded(F&& work) -> decltype(work()) {
        try {
            return work();
        } catch (const SQLite::Exception& e) {
            return errorOf(e);
        }
    }

    SQLite::Database& db_;
    StatementCache* cache_;
    TableCaches* tableCaches_;
    Pending* pending_ = nullptr;
};

}  // namespace fc::db
