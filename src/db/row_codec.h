#pragma once

// Table rows of records, from the same field list that decodes and encodes them
// (`jsonFields()`, base/json_codec.h). A field lives in the column named by its wire key unless
// the list wraps it in `json::column(name, field, storage)` (another column, or an integer kept as
// a 0/1 flag) or `json::notStored(field)`. Column types follow the member types:
//
//   text               TEXT NOT NULL        optional text      TEXT
//   integer, Boolean   INTEGER NOT NULL     optional of these  INTEGER
//   double             REAL NOT NULL        optional double    REAL
//
// Booleans and flags are stored as 0 and 1. Binding and reading throw SQLite::Exception; they
// are meant for db::Connection, which catches at its edge.

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/json_codec.h"
#include "base/result.h"
#include "db/db_errors.h"
#include "db/table_schema.h"

namespace fc::db {

namespace detail {

template <class F>
constexpr const F& plainField(const F& f) {
    return f;
}
template <class F>
constexpr const F& plainField(const json::ColumnField<F>& f) {
    return f.field;
}

template <class F>
constexpr std::string_view columnName(const F& f) {
    return f.key;
}
template <class F>
constexpr std::string_view columnName(const json::ColumnField<F>& f) {
    return f.column;
}

template <class F>
constexpr json::ColumnStorage storageOf(const F&) {
    return json::ColumnStorage::value;
}
template <class F>
constexpr json::ColumnStorage storageOf(const json::ColumnField<F>& f) {
    return f.storage;
}

template <class T, class F>
using MemberType = std::remove_cvref_t<decltype(std::declval<T&>().*
                                                (plainField(std::declval<const F&>()).member))>;

template <class M>
struct IsOptional : std::false_type {};
template <class M>
struct IsOptional<std::optional<M>> : std::true_type {};

template <class M>
constexpr SqlType sqlTypeOf() {
    if constexpr (IsOptional<M>::value) {
        return sqlTypeOf<typename M::value_type>();
    } else if constexpr (std::is_same_v<M, std::string>) {
        return SqlType::text;
    } else if constexpr (std::is_integral_v<M>) {
        return SqlType::integer;
    } else if constexpr (std::is_floating_point_v<M>) {
        return SqlType::real;
    } else {
        static_assert(sizeof(M) == 0, "no column rule for this field type");
    }
}

template <class M>
void bindValue(SQLite::Statement& s, int index, const M& v) {
    if constexpr (IsOptional<M>::value) {
        if (v) {
            bindValue(s, index, *v);
        } else {
            s.bind(index);
        }
    } else if constexpr (std::is_same_v<M, std::string>) {
        s.bindNoCopy(index, v);  // the record outlives the statement's run
    } else if constexpr (std::is_integral_v<M>) {
        s.bind(index, static_cast<std::int64_t>(v));
    } else {
        s.bind(index, static_cast<double>(v));
    }
}

// False for NULL where the member cannot hold it.
template <class M>
bool readValue(const SQLite::Column& c, M& out) {
    if constexpr (IsOptional<M>::value) {
        if (c.isNull()) {
            out.reset();
            return true;
        }
        typename M::value_type v{};
        if (!readValue(c, v)) return false;
        out = std::move(v);
        return true;
    } else {
        if (c.isNull()) return false;
        if constexpr (std::is_same_v<M, std::string>) {
            const char* text = c.getText();
            out.assign(text, static_cast<std::size_t>(c.getBytes()));
        } else if constexpr (std::is_same_v<M, bool>) {
            out = c.getInt64() != 0;
        } else if constexpr (std::is_integral_v<M>) {
            out = static_cast<M>(c.getInt64());
        } else {
            out = static_cast<M>(c.getDouble());
        }
        return true;
    }
}

}  // namespace detail

template <json::Record T>
class RowCodec {
    static constexpr auto kFields = T::jsonFields();

public:
    static constexpr std::size_t kFieldCount = std::tuple_size_v<decltype(kFields)>;

    // The stored fields' columns, in field order.
    static std::vector<ColumnDef> columns() {
        std::vector<ColumnDef> out;
        forEachField([&]<std::size_t I>(Index<I>) {
            using M = Member<I>;
            constexpr auto storage = detail::storageOf(std::get<I>(kFields));
            constexpr auto name = detail::columnName(std::get<I>(kFields));
            if constexpr (storage == json::ColumnStorage::flag) {
                static_assert(std::is_integral_v<M>, "a flag column holds an integer field");
                out.push_back({std::string(name), SqlType::integer, true});
            } else if constexpr (storage == json::ColumnStorage::value) {
                out.push_back(
                    {std::string(name), detail::sqlTypeOf<M>(), !detail::IsOptional<M>::value});
            }
        });
        return out;
    }

    // Binds the stored fields to parameters `first`, `first` + 1, ... in column order, as the
    // table's insert statement lists them.
    static void bind(SQLite::Statement& s, const T& record, int first = 1) {
        int index = first;
        forEachField([&]<std::size_t I>(Index<I>) {
            constexpr auto storage = detail::storageOf(std::get<I>(kFields));
            const auto& value = record.*(detail::plainField(std::get<I>(kFields)).member);
            if constexpr (storage == json::ColumnStorage::flag) {
                s.bind(index++, static_cast<std::int64_t>(value == 1 ? 1 : 0));
            } else if constexpr (storage == json::ColumnStorage::value) {
                detail::bindValue(s, index++, value);
            }
        });
    }

    // Reads the rows of one statement; finds the columns by name once. Made after the
    // statement's first step: a statement whose schema changed since it was prepared is compiled
    // again by that step, and only then names its columns as they are.
    class Reader {
    public:
        explicit Reader(const SQLite::Statement& s) {
            const int count = s.getColumnCount();
            std::vector<std::string_view> names;
            names.reserve(static_cast<std::size_t>(count));
            for (int c = 0; c < count; ++c) {
                // No name: the statement counts more columns than its result has (it was
                // compiled again under a narrower table), or SQLite ran out of memory.
                const char* name = s.getColumnName(c);
                if (!name) {
                    error_ = makeError(ErrorCode::unnamedColumn, std::to_string(c));
                    return;
                }
                names.emplace_back(name);
            }
            forEachField([&]<std::size_t I>(Index<I>) {
                constexpr auto storage = detail::storageOf(std::get<I>(kFields));
                if constexpr (storage != json::ColumnStorage::none) {
                    constexpr auto name = detail::columnName(std::get<I>(kFields));
                    for (std::size_t c = 0; c < names.size(); ++c) {
                        if (names[c] == name) {
                            indexes_[I] = static_cast<int>(c);
                            return;
                        }
                    }
                    if (!error_) {
                        error_ = makeError(ErrorCode::missingColumn, quoteIdentifier(name));
                    }
                }
            });
        }

        // A column of the record that the statement's result lacks.
        const std::optional<Error>& error() const { return error_; }

        // The record of the current row; an error for a missing column or a NULL that the field
        // cannot hold.
        Result<T> read(const SQLite::Statement& s) const {
            T out{};
            if (auto r = readInto(s, out); !r) return r.error();
            return out;
        }

        // The same into `out` (a fresh record: fields the table does not store stay as they are).
        Result<void> readInto(const SQLite::Statement& s, T& out) const {
            if (error_) return *error_;
            std::string_view nullColumn;
            bool ok = true;
            forEachField([&]<std::size_t I>(Index<I>) {
                constexpr auto storage = detail::storageOf(std::get<I>(kFields));
                if constexpr (storage != json::ColumnStorage::none) {
                    if (!ok) return;
                    auto& value = out.*(detail::plainField(std::get<I>(kFields)).member);
                    SQLite::Column c = s.getColumn(indexes_[I]);
                    if constexpr (storage == json::ColumnStorage::flag) {
                        ok = !c.isNull();
                        if (ok) value = c.getInt64() != 0 ? 1 : 0;
                    } else {
                        ok = detail::readValue(c, value);
                    }
                    if (!ok) nullColumn = detail::columnName(std::get<I>(kFields));
                }
            });
            if (!ok) {
                return makeError(ErrorCode::nullColumn, quoteIdentifier(nullColumn));
            }
            return {};
        }

    private:
        std::array<int, kFieldCount> indexes_{};
        std::optional<Error> error_;
    };

private:
    template <std::size_t I>
    using Index = std::integral_constant<std::size_t, I>;

    template <std::size_t I>
    using Member =
        detail::MemberType<T, std::tuple_element_t<I, std::remove_const_t<decltype(kFields)>>>;

    template <class Fn>
    static void forEachField(Fn&& fn) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (fn(Index<I>{}), ...);
        }
        (std::make_index_sequence<kFieldCount>{});
    }
};

// The schema of the table that stores T, its columns from T's field list.
template <json::Record T>
TableSchema tableSchema(std::string name, std::vector<std::vector<std::string>> uniqueKeys,
                        std::vector<std::vector<std::string>> indexes = {}) {
    return makeTableSchema(std::move(name), RowCodec<T>::columns(), std::move(uniqueKeys),
                           std::move(indexes));
}

}  // namespace fc::db
