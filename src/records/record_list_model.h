#pragma once

// The rows of one record list, free of Qt: the orders of a provider that the list shows, each as
// one or more rows, and the inline menu row a tap on a record opens below it (model/row_menu.h).
// The rows follow the provider whenever it announces a change, and only then: a delete or a
// modify shows once the server pushes the changed order.
//
// The provider replaces the record of an order that changes and keeps the others, so the orders
// that are still the records the list holds, from the front and from the back, are left alone:
// a push costs the rows of the order it changed, added or removed, wherever that order stands.
// The server pushes an order again also when nothing of it changed, and a full list brings every
// order anew: a row whose record stays as it was is not told.
//
// A list says which orders it shows, the rows of one order, whether its records open a menu and
// what the menu's buttons do; the rest is here, the same for every record list.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "model/list_edits.h"
#include "model/list_row.h"
#include "model/row_menu.h"
#include "records/record_table_source.h"

namespace fc::records {

// A record list as its screen drives it: the rows it draws, the taps on them and the changes it
// tells the view of.
class RecordList : public RecordTableSource {
public:
    // A tap on a record: opens its menu below it (closing any other) or closes it. Nothing for a
    // menu row or in a list without a menu.
    virtual void toggleMenu(int row) = 0;
    // A button of the menu row `menuRow`; acts on the record above it.
    virtual void menuTapped(int menuRow, MenuButton button) = 0;

    // The rows were all replaced; one was inserted or removed; one changed its colour or its
    // record.
    Signal<> reloaded;
    Signal<int> inserted;
    Signal<int> removed;
    Signal<int> rowChanged;
};

// `Order` is the provider's record; `Shown` what a row holds of it.
template <class Order, class Shown>
class RecordListModel : public RecordList {
public:
    using Row = ListRow<Shown>;

    // Takes the provider's orders, in its order. The orders whose records changed, came or left
    // (told by their records, which the provider replaces on a change) have their rows
    // rewritten in place, `rowChanged` for each row whose record changed, or inserted and
    // removed one by one. Where more than one order changed and the rows changed in number
    // (a full list), the rows are rebuilt: `reloaded`. An open menu stays under the row of its
    // record's key while that shows, and goes with it.
    //
    // With the provider's `edits`, only the orders in the span they name since the list last
    // took them are looked at, wherever they stand in a long list; without them (or when they
    // no longer reach back that far) the whole list is compared.
    void updateRecords(const std::vector<std::shared_ptr<Order>>& orders,
                       const ListEdits* edits = nullptr);

    // The rows as shown.
    const std::vector<Row>& rows() const { return rows_; }
    // The list's orders as the provider delivered them.
    const std::vector<std::shared_ptr<const Order>>& storedOrders() const { return stored_; }
    // How many rows were made from the provider's orders since the list was made.
    std::size_t rowsMade() const { return rowsMade_; }

    // RecordTableSource.
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    bool isMenuRow(int row) const override {
        return row >= 0 && menu_.row() == static_cast<std::size_t>(row);
    }
    int menuRow() const override {
        const auto row = menu_.row();
        return row ? static_cast<int>(*row) : -1;
    }
    bool isSelectedRow(int row) const override {
        return row >= 0 && menu_.record() == static_cast<std::size_t>(row);
    }

    // RecordList.
    void toggleMenu(int row) override;
    void menuTapped(int menuRow, MenuButton button) override;

protected:
    // Whether the list shows the order.
    virtual bool shows(const Order& order) const = 0;
    // Appends the rows of one order.
    virtual void appendRows(const std::shared_ptr<Order>& order,
                            std::vector<Shown>& rows) const = 0;
    // Whether a tapped record opens its menu.
    virtual bool hasMenu() const = 0;
    // What tells a row from the others across pushes: its order's id, and which of the order's
    // rows it is where an order shows more than one.
    virtual std::string rowKey(const Shown& row) const = 0;
    // Whether a row shows the same as before (its record unchanged).
    virtual bool sameRow(const Shown& before, const Shown& now) const { return before == now; }
    // The menu row under a tapped record.
    virtual Row menuRowOf(const Shown&) const { return Row::menu(); }
    // A menu opened under this record.
    virtual void menuOpened(const Shown&) {}
    // A button of the menu open under the record in row `record`.
    virtual void menuButtonTapped(int record, MenuButton button) = 0;

    // Closes the menu below the record in row `record`.
    void closeMenuBelow(int record);

private:
    // Counts per index and their sums up to an index (a Fenwick tree): a change of one count
    // and a sum cost the logarithm of the length.
    class PrefixCounts {
    public:
        void assign(const std::vector<std::uint32_t>& counts) {
            tree_.assign(counts.size() + 1, 0);
            for (std::size_t i = 0; i < counts.size(); ++i) tree_[i + 1] += counts[i];
            for (std::size_t i = 1; i < tree_.size(); ++i) {
                const std::size_t up = i + (i & (~i + 1));
                if (up < tree_.size()) tree_[up] += tree_[i];
            }
        }
        void add(std::size_t index, std::int64_t delta) {
            for (std::size_t i = index + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
        }
        // The sum of the counts before `index`.
        std::size_t before(std::size_t index) const {
            std::int64_t sum = 0;
            for (std::size_t i = index; i > 0; i -= i & (~i + 1)) sum += tree_[i];
            return static_cast<std::size_t>(sum);
        }

    private:
        std::vector<std::int64_t> tree_;
    };

    // The orders [`first`, `end`) of `orders` replace the span the edits name.
    void updateSpan(const std::vector<std::shared_ptr<Order>>& orders, const ListSpan& span);
    // The stored orders [`same`, `sameEnd`), shown in rows [`first`, `first` + `count`), become
    // the changed ones.
    struct Changed;
    void applyChange(std::size_t same, std::size_t sameEnd, std::size_t first, std::size_t count,
                     Changed now);
    // Takes every order's place anew after a whole comparison.
    void mirror(const std::vector<std::shared_ptr<Order>>& orders);

    // The rows of the orders [`first`, `end`) of `orders` that the list shows, with the orders.
    struct Changed {
        std::vector<std::shared_ptr<const Order>> orders;
        std::vector<std::size_t> counts;  // rows per order
        std::vector<Shown> rows;
    };
    Changed rowsOf(const std::vector<std::shared_ptr<Order>>& orders, std::size_t first,
                   std::size_t end) const;
    // The rows of records [`first`, `first` + `count`) become `now`, row by row.
    void replaceRows(std::size_t first, std::size_t count, std::vector<Shown> now);
    // The same, all rows told anew.
    void rebuildRows(std::size_t first, std::size_t count, std::vector<Shown> now);

    // Each tells the view.
    void openMenu(std::size_t record);
    void closeMenu();
    void insertRow(std::size_t record, Shown shown);
    void eraseRow(std::size_t record);

    // The provider's records, shared: it replaces a record on a push, never changes one.
    std::vector<std::shared_ptr<const Order>> stored_;
    // How many rows each stored order shows.
    std::vector<std::size_t> rowCounts_;
    // The records' rows and the menu row below its record.
    std::vector<Row> rows_;
    RowMenu menu_;
    mutable std::size_t rowsMade_ = 0;
    // Every order of the provider as the list last took them (with its edits): whether it is
    // shown and in how many rows, and the sums of both before each order.
    bool mirrored_ = false;
    std::uint64_t takenRevision_ = 0;
    std::vector<std::uint32_t> takenShown_;
    std::vector<std::uint32_t> takenRows_;
    PrefixCounts shownBefore_;
    PrefixCounts rowsBefore_;
};

namespace detail {

// `v`[`from`, `end`) becomes [`first`, `last`): the common part written in place, the rest
// inserted or erased.
template <class T, class It>
void splice(std::vector<T>& v, std::size_t from, std::size_t end, It first, It last) {
    const auto n = static_cast<std::size_t>(std::distance(first, last));
    const std::size_t common = std::min(n, end - from);
    const auto at = [&](std::size_t i) { return v.begin() + static_cast<std::ptrdiff_t>(i); };
    std::copy(first, first + static_cast<std::ptrdiff_t>(common), at(from));
    if (end - from > n) {
        v.erase(at(from + common), at(end));
    } else {
        v.insert(at(from + common), first + static_cast<std::ptrdiff_t>(common), last);
    }
}

}  // namespace detail

template <class Order, class Shown>
void RecordListModel<Order, Shown>::updateRecords(const std::vector<std::shared_ptr<Order>>& orders,
                                                  const ListEdits* edits) {
    if (edits) {
        auto span = mirrored_ ? edits->since(takenRevision_) : std::nullopt;
        takenRevision_ = edits->revision();
        if (span && span->from + span->removed <= takenShown_.size() &&
            takenShown_.size() - span->removed + span->inserted == orders.size()) {
            updateSpan(orders, *span);
            return;
        }
    }
    const auto shown = [&](std::size_t i) { return orders[i] && shows(*orders[i]); };
    // The orders shown that are still the records held, from the front ... (a record held is
    // shown: only the others are looked into).
    std::size_t begin = 0;
    std::size_t same = 0;
    for (;; ++begin, ++same) {
        if (begin < orders.size() && same < stored_.size() &&
            orders[begin].get() == stored_[same].get())
            continue;
        while (begin < orders.size() && !shown(begin)) ++begin;
        if (begin == orders.size() || same == stored_.size() ||
            orders[begin].get() != stored_[same].get())
            break;
    }
    // ... and from the back; those between changed.
    std::size_t end = orders.size();
    std::size_t sameEnd = stored_.size();
    for (;; --end, --sameEnd) {
        if (end > begin && sameEnd > same && orders[end - 1].get() == stored_[sameEnd - 1].get())
            continue;
        while (end > begin && !shown(end - 1)) --end;
        if (end == begin || sameEnd == same || orders[end - 1].get() != stored_[sameEnd - 1].get())
            break;
    }
    if (begin != end || same != sameEnd) {
        const auto firstOrder = static_cast<std::ptrdiff_t>(same);
        const auto endOrder = static_cast<std::ptrdiff_t>(sameEnd);
        const std::size_t first =
            std::accumulate(rowCounts_.begin(), rowCounts_.begin() + firstOrder, std::size_t{0});
        const std::size_t count = std::accumulate(rowCounts_.begin() + firstOrder,
                                                  rowCounts_.begin() + endOrder, std::size_t{0});
        applyChange(same, sameEnd, first, count, rowsOf(orders, begin, end));
    }
    if (edits) mirror(orders);
}

template <class Order, class Shown>
void RecordListModel<Order, Shown>::updateSpan(const std::vector<std::shared_ptr<Order>>& orders,
                                               const ListSpan& span) {
    if (span.empty()) return;
    const std::size_t from = span.from;
    const std::size_t oldEnd = from + span.removed;
    const std::size_t newEnd = from + span.inserted;
    const std::size_t same = shownBefore_.before(from);
    const std::size_t sameEnd = shownBefore_.before(oldEnd);
    const std::size_t first = rowsBefore_.before(from);
    const std::size_t count = rowsBefore_.before(oldEnd) - first;
    Changed now = rowsOf(orders, from, newEnd);
    // Where the changed orders stand among all of the provider's.
    std::vector<std::uint32_t> shown(span.inserted, 0);
    std::vector<std::uint32_t> rows(span.inserted, 0);
    for (std::size_t i = from, k = 0; i < newEnd; ++i) {
        if (k < now.orders.size() && now.orders[k].get() == orders[i].get()) {
            shown[i - from] = 1;
            rows[i - from] = static_cast<std::uint32_t>(now.counts[k++]);
        }
    }
    applyChange(same, sameEnd, first, count, std::move(now));
    if (span.removed == span.inserted) {
        for (std::size_t j = 0; j < span.inserted; ++j) {
            const std::size_t i = from + j;
            shownBefore_.add(i, std::int64_t(shown[j]) - std::int64_t(takenShown_[i]));
            rowsBefore_.add(i, std::int64_t(rows[j]) - std::int64_t(takenRows_[i]));
            takenShown_[i] = shown[j];
            takenRows_[i] = rows[j];
        }
        return;
    }
    detail::splice(takenShown_, from, oldEnd, shown.begin(), shown.end());
    detail::splice(takenRows_, from, oldEnd, rows.begin(), rows.end());
    shownBefore_.assign(takenShown_);
    rowsBefore_.assign(takenRows_);
}

template <class Order, class Shown>
void RecordListModel<Order, Shown>::mirror(const std::vector<std::shared_ptr<Order>>& orders) {
    takenShown_.assign(orders.size(), 0);
    takenRows_.assign(orders.size(), 0);
    for (std::size_t i = 0, k = 0; i < orders.size() && k < stored_.size(); ++i) {
        if (orders[i].get() != stored_[k].get()) continue;
        takenShown_[i] = 1;
        takenRows_[i] = static_cast<std::uint32_t>(rowCounts_[k++]);
    }
    shownBefore_.assign(takenShown_);
    rowsBefore_.assign(takenRows_);
    mirrored_ = true;
}

template <class Order, class Shown>
void RecordListModel<Order, Shown>::applyChange(std::size_t same, std::size_t sameEnd,
                                                std::size_t first, std::size_t count, Changed now) {
    const bool onePush = sameEnd - same <= 1 && now.orders.size() <= 1;
    detail::splice(stored_, same, sameEnd, now.orders.begin(), now.orders.end());
    detail::splice(rowCounts_, same, sameEnd, now.counts.begin(), now.counts.end());
    if (onePush || now.rows.size() == count) {
        replaceRows(first, count, std::move(now.rows));
    } else {
        rebuildRows(first, count, std::move(now.rows));
    }
}

template <class Order, class Shown>
auto RecordListModel<Order, Shown>::rowsOf(const std::vector<std::shared_ptr<Order>>& orders,
                                           std::size_t first, std::size_t end) const -> Changed {
    Changed changed;
    for (std::size_t i = first; i < end; ++i) {
        const auto& order = orders[i];
        if (!order || !shows(*order)) continue;
        const std::size_t before = changed.rows.size();
        appendRows(order, changed.rows);
        changed.orders.push_back(order);
        changed.counts.push_back(changed.rows.size() - before);
    }
    rowsMade_ += changed.rows.size();
    return changed;
}

template <class Order, class Shown>
void RecordListModel<Order, Shown>::replaceRows(std::size_t first, std::size_t count,
                                                std::vector<Shown> now) {
    const std::size_t kept = std::min(count, now.size());
    // A menu under one of the rows replaced stays under the row of its key: in place, or
    // closed and opened again there.
    std::optional<std::size_t> reopen;
    if (const auto record = menu_.record(); record && *record >= first && *record < first + count) {
        const auto at = menu_.find(now.size(), [&](std::size_t i) { return rowKey(now[i]); });
        if (at != *record - first) {
            closeMenu();
            if (at) reopen = first + *at;
        }
    }
    for (std::size_t i = 0; i < kept; ++i) {
        const std::size_t record = first + i;
        auto& row = rows_[menu_.rowOf(record)];
        const bool same = sameRow(row.record, now[i]);
        row.record = std::move(now[i]);  // the same, from the newer record
        // The menu keeps what it needs of its record.
        if (menu_.record() == record) rows_[record + 1] = menuRowOf(row.record);
        if (!same) rowChanged.emit(static_cast<int>(menu_.rowOf(record)));
    }
    for (std::size_t i = kept; i < count; ++i) eraseRow(first + kept);
    for (std::size_t i = kept; i < now.size(); ++i) insertRow(first + i, std::move(now[i]));
    if (reopen) openMenu(*reopen);
}

template <class Order, class Shown>
void RecordListModel<Order, Shown>::rebuildRows(std::size_t first, std::size_t count,
                                                std::vector<Shown> now) {
    if (const auto menu = menu_.row())
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*menu));
    const auto at = rows_.begin() + static_cast<std::ptrdiff_t>(first);
    rows_.erase(at, at + static_cast<std::ptrdiff_t>(count));
    std::vector<Row> rows;
    rows.reserve(now.size());
    for (auto& row : now) rows.push_back(Row::of(std::move(row)));
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(first),
                 std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    // The menu under its record again, if that still shows.
    menu_.relocate(
        rows_.size(), [&](std::size_t i) { return rowKey(rows_[i].record); },
        [](std::size_t) { return true; });
    if (const auto record = menu_.record()) {
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(*record) + 1,
                     menuRowOf(rows_[*record].record));
    }
    reloaded.emit();
}

template <class Order, class Shown>
void RecordListModel<Order, Shown>::openMenu(std::size_t record) {
    const Shown& shown = rows_[record].record;
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(record) + 1, menuRowOf(shown));
    menu_.open(record, rowKey(rows_[record].record));
    inserted.emit(static_cast<int>(record) + 1);
    rowChanged.emit(static_cast<int>(record));
}

template <class Order, class Shown>
void RecordListModel<Order, Shown>::closeMenu() {
    const auto record = menu_.record();
    if (!record) return;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*record) + 1);
    menu_.close();
    removed.emit(static_cast<int>(*record) + 1);
    rowChanged.emit(static_cast<int>(*record));
}

template <class Order, class Shown>
void RecordListModel<Order, Shown>::insertRow(std::size_t record, Shown shown) {
    const std::size_t row = menu_.rowOf(record);
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(row), Row::of(std::move(shown)));
    menu_.inserted(record);
    inserted.emit(static_cast<int>(row));
}

template <class Order, class Shown>
void RecordListModel<Order, Shown>::eraseRow(std::size_t record) {
    if (menu_.record() == record) closeMenu();
    const std::size_t row = menu_.rowOf(record);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
    menu_.removed(record);
    removed.emit(static_cast<int>(row));
}

template <class Order, class Shown>
void RecordListModel<Order, Shown>::closeMenuBelow(int record) {
    if (record >= 0 && menu_.record() == static_cast<std::size_t>(record)) closeMenu();
}

template <class Order, class Shown>
void RecordListModel<Order, Shown>::toggleMenu(int row) {
    if (!hasMenu() || row < 0 || row >= rowCount() || isMenuRow(row)) return;
    const std::size_t tapped = *menu_.recordOf(static_cast<std::size_t>(row));
    if (menu_.record() == tapped) {
        closeMenu();
        return;
    }
    // Another menu open: close it first, so at most one is open.
    closeMenu();
    openMenu(tapped);
    menuOpened(rows_[tapped].record);
}

template <class Order, class Shown>
void RecordListModel<Order, Shown>::menuTapped(int menuRow, MenuButton button) {
    if (menuRow <= 0 || !isMenuRow(menuRow)) return;
    menuButtonTapped(menuRow - 1, button);
}

}  // namespace fc::records
