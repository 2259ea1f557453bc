#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/json_codec.h"
#include "base/result.h"
#include "db/filter.h"
#include "db/row_codec.h"
#include "db/sql_value.h"
#include "db/table_schema.h"

namespace fc::db {

// Prepared statements kept by their text, so that a query asked again is not compiled again. A
// statement handed out is busy until its lease ends (then it is reset and its values cleared); a
// text asked for while its statement is busy gets a statement of its own.
class StatementCache {
public:
    class Lease {
    public:
        // A statement of its own, not kept.
        explicit Lease(std::unique_ptr<SQLite::Statement> own)
            : own_(std::move(own)), statement_(own_.get()), busy_(nullptr) {}
        Lease(Lease&& other) noexcept
            : own_(std::move(other.own_)),
              statement_(other.statement_),
              busy_(std::exchange(other.busy_, nullptr)) {}
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        SQLite::Statement& operator*() const { return *statement_; }

    private:
        friend class StatementCache;
        Lease(SQLite::Statement& kept, bool& busy) : statement_(&kept), busy_(&busy) {}

        std::unique_ptr<SQLite::Statement> own_;
        SQLite::Statement* statement_;
        bool* busy_;  // the kept statement's flag; null for a statement of its own
    };

    // The statement of `sql`, prepared once.
    Lease lease(SQLite::Database& db, std::string_view sql);
    // Drops every statement not in use (after the schema changed).
    void clear();

private:
    struct Kept {
        std::unique_ptr<SQLite::Statement> statement;
        bool busy = false;
    };
    static constexpr std::size_t kMaxKept = 64;  // texts made from filters vary; keep a bounded set

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, Kept, TextHash, std::equal_to<>> kept_;
};

// The SQLite connection as table operations use it. Every statement is prepared from a fixed
// text and its values are bound; SQLite's exceptions end here and come back as errors (domain
// "SQLite", the extended result code, SQLite's message). Not synchronised: reach it through DB,
// which hands it to one caller at a time.
class Connection {
public:
    // Without a cache, every statement is prepared anew.
    explicit Connection(SQLite::Database& database, StatementCache* cache = nullptr)
        : db_(database), cache_(cache) {}

    Result<void> execute(std::string_view sql, const std::vector<SqlValue>& values = {});

    // The first column of the first row as an integer (COUNT, EXISTS); 0 without a row.
    Result<std::int64_t> scalar(std::string_view sql, const std::vector<SqlValue>& values = {});

    // Every row of a SELECT as a record, columns matched by name (RowCodec).
    template <json::Record T>
    Result<std::vector<T>> rows(std::string_view sql, const std::vector<SqlValue>& values = {}) {
        return guarded([&]() -> Result<std::vector<T>> {
            auto statement = prepare(sql, values);
            auto& s = *statement;
            typename RowCodec<T>::Reader reader(s);
            if (reader.error()) return *reader.error();
            std::vector<T> out;
            while (s.executeStep()) {
                auto record = reader.read(s);
                if (!record) return record.error();
                out.push_back(std::move(*record));
            }
            return out;
        });
    }

    // The first row of a SELECT as a record, or nothing without a row.
    template <json::Record T>
    Result<std::optional<T>> firstRow(std::string_view sql,
                                      const std::vector<SqlValue>& values = {}) {
        return guarded([&]() -> Result<std::optional<T>> {
            auto statement = prepare(sql, values);
            auto& s = *statement;
            if (!s.executeStep()) return std::optional<T>();
            auto record = typename RowCodec<T>::Reader(s).read(s);
            if (!record) return record.error();
            return std::optional<T>(std::move(*record));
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

    // INSERT OR REPLACE of one record by the table's insert statement.
    template <json::Record T>
    Result<void> insert(const TableSchema& table, const T& record) {
        return guarded([&]() -> Result<void> {
            SQLite::Statement s(db_, table.insertStatement);
            RowCodec<T>::bind(s, record);
            s.exec();
            return {};
        });
    }

    // INSERT OR REPLACE of each record in order with one prepared statement; stops at the first
    // failure.
    template <json::Record T>
    Result<void> insertAll(const TableSchema& table, const std::vector<T>& records) {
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
    // fails (its error is the result).
    template <class F>
    Result<void> transaction(F&& body) {
        return guarded([&]() -> Result<void> {
            SQLite::Transaction t(db_, SQLite::TransactionBehavior::DEFERRED);
            Result<void> r = body(*this);
            if (!r) return r;  // the transaction rolls back as it goes
            t.commit();
            return {};
        });
    }

    static Error errorOf(const SQLite::Exception& e);

private:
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
};

}  // namespace fc::db
