#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace fc::db {

// What the table operations keep in memory of a table's rows (an index of them, say), each
// current until the table is written again. A write made through Connection::insert or
// insertAll counts for its table; the caches of a table do not see a row changed by a statement
// text of its own or by another connection on the file, so only tables that their records'
// operations alone write have one. Safe to use from more than one thread.
//
// The writes of a transaction count when it ends (committed or not): until then its tables' data
// stays in use, as the rows stay for everyone but the transaction. Data made inside it from its
// rows (Connection::keepTableCache) is in use from its commit on, so that no reader after the
// commit has to make it.
class TableCaches {
public:
    // A write of `table`: its cached data is made again at its next use.
    void written(std::string_view table);

    // Data of a table made inside a transaction.
    struct Made {
        std::string table;
        std::type_index type;
        std::shared_ptr<const void> data;
    };
    // The end of a transaction that wrote `tables`: each counts one write, and the data `made`
    // (none unless it committed) is kept as current.
    void transactionEnded(const std::vector<std::string>& tables, std::vector<Made> made);

    // The data of `table` of type T, if it was noted since the table's last write.
    template <class T>
    std::shared_ptr<const T> find(std::string_view table) const {
        return std::static_pointer_cast<const T>(findData(table, typeid(T)));
    }

    // How many writes `table` has had; the stamp of data about to be read.
    std::uint64_t writes(std::string_view table) const;

    // Keeps `data`, read when the table had had `writes` writes; nothing when it was written
    // since (the data is already out of date).
    template <class T>
    void keep(std::string_view table, std::uint64_t writes, std::shared_ptr<const T> data) {
        keepData(table, writes, typeid(T), std::move(data));
    }

private:
    struct Entry {
        std::uint64_t writes = 0;
        std::optional<std::uint64_t> dataWrites;  // the write count its data was read at
        std::type_index type = typeid(void);
        std::shared_ptr<const void> data;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    std::shared_ptr<const void> findData(std::string_view table, std::type_index type) const;
    void keepData(std::string_view table, std::uint64_t writes, std::type_index type,
                  std::shared_ptr<const void> data);

    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> tables_;
};

}  // namespace fc::db
