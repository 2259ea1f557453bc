#pragma once

// A row of a list of records (positions, orders, deals, stop-loss and condition orders): one of
// the records the server sent, or a row the list makes itself, which the server never sees.

#include <utility>

namespace fc {

enum class ListRowKind {
    record,  // a record as the server sent it
    menu,    // the row of actions for the record directly above it, inserted below a tapped row
    total,   // the totals row, after the last record (positions and deals)
};

// The record of a menu row holds what the actions need of the tapped record (a default record
// for most lists); that of the totals row holds the sums.
template <class Record>
struct ListRow {
    ListRowKind kind = ListRowKind::record;
    Record record{};

    bool isMenu() const { return kind == ListRowKind::menu; }
    bool isTotal() const { return kind == ListRowKind::total; }

    static ListRow of(Record record) { return {ListRowKind::record, std::move(record)}; }
    static ListRow menu(Record record = {}) { return {ListRowKind::menu, std::move(record)}; }
    static ListRow total(Record record) { return {ListRowKind::total, std::move(record)}; }
};

}  // namespace fc
