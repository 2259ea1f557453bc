/*
 * Keeps for each table a write count and at most one piece of cached data, stamped with the count
 * at which its rows were read. Data is handed out only while stamp and count agree and the
 * requested type matches. A reader takes writes() before it reads the rows and passes that number
 * on when it keeps the result, so a write in between makes the result be dropped. One mutex guards
 * the whole map.
 */
#include "db/table_caches.h"

namespace fc::db {

void TableCaches::written(std::string_view table) {
    std::lock_guard lock(mutex_);
    auto found = tables_.find(table);
    if (found == tables_.end()) found = tables_.emplace(std::string(table), Entry{}).first;
    ++found->second.writes;
    found->second.dataWrites.reset();
    found->second.data.reset();
}

void TableCaches::transactionEnded(const std::vector<std::string>& tables, std::vector<Made> made) {
    std::lock_guard lock(mutex_);
    for (const auto& table : tables) {
        auto found = tables_.find(table);
        if (found == tables_.end()) found = tables_.emplace(table, Entry{}).first;
        ++found->second.writes;
        found->second.dataWrites.reset();
        found->second.data.reset();
    }
    // Comes after the counting above, so the new data gets the new stamp: a table at 4 writes goes
    // to 5, and its data is stamped 5.
    for (auto& m : made) {
        auto found = tables_.find(m.table);
        if (found == tables_.end()) found = tables_.emplace(m.table, Entry{}).first;
        found->second.dataWrites = found->second.writes;
        found->second.type = m.type;
        found->second.data = std::move(m.data);
    }
}

std::uint64_t TableCaches::writes(std::string_view table) const {
    std::lock_guard lock(mutex_);
    auto found = tables_.find(table);
    return found == tables_.end() ? 0 : found->second.writes;
}

std::shared_ptr<const void> TableCaches::findData(std::string_view table,
                                                  std::type_index type) const {
    std::lock_guard lock(mutex_);
    auto found = tables_.find(table);
    // An empty dataWrites equals no count, so a table without data is a miss. The type check is
    // what makes the cast in find() valid.
    if (found == tables_.end() || found->second.dataWrites != found->second.writes ||
        found->second.type != type) {
        return nullptr;
    }
    return found->second.data;
}

void TableCaches::keepData(std::string_view table, std::uint64_t writes, std::type_index type,
                           std::shared_ptr<const void> data) {
    std::lock_guard lock(mutex_);
    auto found = tables_.find(table);
    if (found == tables_.end()) found = tables_.emplace(std::string(table), Entry{}).first;
    if (found->second.writes != writes) return;
    found->second.dataWrites = writes;
    found->second.type = type;
    found->second.data = std::move(data);
}

}  // namespace fc::db
