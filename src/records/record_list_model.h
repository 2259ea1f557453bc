#pragma once

// The rows of one record list, free of Qt: the orders of a provider that the list shows, each as
// one or more rows, and the inline menu row a tap on a record opens below it. The rows are
// rebuilt from the provider whenever it announces a change, and only then: a delete or a modify
// shows once the server pushes the changed order. The provider gives a changed order a new
// record and keeps the others, so a change that only replaces one order's record, with no menu
// open, rewrites that order's rows alone.
//
// A list says which orders it shows, the rows of one order, whether its records open a menu and
// what the menu's buttons do; the rest is here, the same for every record list.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "base/signal.h"
#include "model/list_row.h"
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

    // Rebuilds the rows from the provider's orders, in its order; every open menu goes:
    // `reloaded`. With no menu open, when the list's orders are those shown but for one order's
    // record and that order keeps its number of rows, only its rows are rewritten: `rowChanged`
    // for each (nothing when no order of the list changed).
    void updateRecords(const std::vector<std::shared_ptr<Order>>& orders);

    // The rows as shown.
    const std::vector<Row>& rows() const { return rows_; }
    // The list's orders as the provider delivered them.
    const std::vector<std::shared_ptr<const Order>>& storedOrders() const { return stored_; }

    // RecordTableSource.
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    bool isMenuRow(int row) const override {
        return row >= 0 && row < rowCount() && rows_[static_cast<std::size_t>(row)].isMenu();
    }
    bool isSelectedRow(int row) const override {
        return row >= 0 && row < rowCount() && selected_[static_cast<std::size_t>(row)] != 0;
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
    // The menu row under a tapped record.
    virtual Row menuRowOf(const Shown&) const { return Row::menu(); }
    // A menu opened under this record.
    virtual void menuOpened(const Shown&) {}
    // A button of the menu open under the record in row `record`.
    virtual void menuButtonTapped(int record, MenuButton button) = 0;

    // Closes the menu below the record in row `record`.
    void closeMenuBelow(int record);

private:
    // Rewrites the rows of the one order that changed; false when the rows must be rebuilt.
    bool changeOneOrder(const std::vector<std::shared_ptr<Order>>& orders);

    // The provider's records, shared: it replaces a record on a push, never changes one.
    std::vector<std::shared_ptr<const Order>> stored_;
    // The row of each stored order's first (or only) row, with no menu open.
    std::vector<std::size_t> firstRows_;
    std::vector<Row> rows_;
    std::vector<char> selected_;
};

template <class Order, class Shown>
void RecordListModel<Order, Shown>::updateRecords(
    const std::vector<std::shared_ptr<Order>>& orders) {
    if (changeOneOrder(orders)) return;
    rows_.clear();
    stored_.clear();
    firstRows_.clear();
    std::vector<Shown> shown;
    shown.reserve(orders.size());
    for (const auto& order : orders) {
        if (!order || !shows(*order)) continue;
        stored_.push_back(order);
        firstRows_.push_back(shown.size());
        appendRows(order, shown);
    }
    rows_.reserve(shown.size());
    for (auto& row : shown) rows_.push_back(Row::of(std::move(row)));
    // Nothing stays selected without its menu.
    selected_.assign(rows_.size(), 0);
    reloaded.emit();
}

template <class Order, class Shown>
bool RecordListModel<Order, Shown>::changeOneOrder(
    const std::vector<std::shared_ptr<Order>>& orders) {
    // An open menu goes with every change: the rows are rebuilt. (Only a menu selects a row.)
    if (std::find(selected_.begin(), selected_.end(), 1) != selected_.end()) return false;
    std::size_t next = 0;
    std::optional<std::size_t> changed;
    const std::shared_ptr<Order>* changedOrder = nullptr;
    for (const auto& order : orders) {
        if (!order || !shows(*order)) continue;
        if (next == stored_.size()) return false;
        if (order != stored_[next]) {
            if (changed) return false;
            changed = next;
            changedOrder = &order;
        }
        ++next;
    }
    if (next != stored_.size()) return false;
    if (!changed) return true;

    std::vector<Shown> rows;
    appendRows(*changedOrder, rows);
    const std::size_t first = firstRows_[*changed];
    const std::size_t end =
        *changed + 1 < firstRows_.size() ? firstRows_[*changed + 1] : rows_.size();
    if (rows.size() != end - first) return false;  // a row more or fewer: the rows move
    for (std::size_t i = 0; i < rows.size(); ++i) rows_[first + i] = Row::of(std::move(rows[i]));
    stored_[*changed] = *changedOrder;
    for (std::size_t i = 0; i < rows.size(); ++i) rowChanged.emit(static_cast<int>(first + i));
    return true;
}

template <class Order, class Shown>
void RecordListModel<Order, Shown>::closeMenuBelow(int record) {
    const auto menu = static_cast<std::ptrdiff_t>(record + 1);
    rows_.erase(rows_.begin() + menu);
    selected_.erase(selected_.begin() + menu);
    selected_[static_cast<std::size_t>(record)] = 0;
    removed.emit(record + 1);
    rowChanged.emit(record);
}

template <class Order, class Shown>
void RecordListModel<Order, Shown>::toggleMenu(int row) {
    if (!hasMenu() || row < 0 || row >= rowCount() || isMenuRow(row)) return;
    if (isMenuRow(row + 1)) {
        closeMenuBelow(row);
        return;
    }
    // Another menu open: close it first, so at most one is open.
    int tapped = row;
    for (int i = 1; i < rowCount(); ++i) {
        if (isMenuRow(i)) {
            closeMenuBelow(i - 1);
            if (i < tapped) --tapped;
            break;
        }
    }
    const auto at = static_cast<std::ptrdiff_t>(tapped) + 1;
    rows_.insert(rows_.begin() + at, menuRowOf(rows_[static_cast<std::size_t>(tapped)].record));
    selected_.insert(selected_.begin() + at, 0);
    selected_[static_cast<std::size_t>(tapped)] = 1;
    inserted.emit(tapped + 1);
    rowChanged.emit(tapped);
    menuOpened(rows_[static_cast<std::size_t>(tapped)].record);
}

template <class Order, class Shown>
void RecordListModel<Order, Shown>::menuTapped(int menuRow, MenuButton button) {
    if (menuRow <= 0 || !isMenuRow(menuRow)) return;
    menuButtonTapped(menuRow - 1, button);
}

}  // namespace fc::records
