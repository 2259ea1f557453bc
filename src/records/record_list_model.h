#pragma once

// The rows of one record list, free of Qt: the orders of a provider that the list shows, each as
// one or more rows, and the inline menu row a tap on a record opens below it. The rows follow
// the provider whenever it announces a change, and only then: a delete or a modify shows once
// the server pushes the changed order. The server pushes an order again also when nothing of it
// changed, and a full list brings every order anew: a row whose record stays as it was is left
// alone, and an open menu stays under its record (told by the list's key of a row, not by the
// row's place) for as long as that record shows.
//
// A list says which orders it shows, the rows of one order, whether its records open a menu and
// what the menu's buttons do; the rest is here, the same for every record list.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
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

    // Takes the provider's orders, in its order. With as many rows as shown and the record of
    // an open menu in its place, the rows stay: those whose record changed are rewritten,
    // `rowChanged` for each (nothing when none changed). Otherwise the rows are rebuilt,
    // `reloaded`, and an open menu opens again under the row of the same key, if one shows.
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
    // The open menu's row, if one is open.
    std::optional<int> openMenuRow() const;

    // The provider's records, shared: it replaces a record on a push, never changes one.
    std::vector<std::shared_ptr<const Order>> stored_;
    std::vector<Row> rows_;
    std::vector<char> selected_;
};

template <class Order, class Shown>
void RecordListModel<Order, Shown>::updateRecords(
    const std::vector<std::shared_ptr<Order>>& orders) {
    std::vector<std::shared_ptr<const Order>> stored;
    std::vector<Shown> shown;
    shown.reserve(orders.size());
    for (const auto& order : orders) {
        if (!order || !shows(*order)) continue;
        stored.push_back(order);
        appendRows(order, shown);
    }
    const std::optional<int> menu = openMenuRow();
    // The record under the open menu, as its key.
    std::optional<std::string> menuKey;
    if (menu) menuKey = rowKey(rows_[static_cast<std::size_t>(*menu - 1)].record);
    stored_ = std::move(stored);

    // As many rows as before and the menu's record in its place: the rows stay, those whose
    // record changed are rewritten.
    const std::size_t records = rows_.size() - (menu ? 1 : 0);
    const auto shownRow = [&](std::size_t record) {
        return menu && record >= static_cast<std::size_t>(*menu) ? record + 1 : record;
    };
    if (shown.size() == records &&
        (!menu || rowKey(shown[static_cast<std::size_t>(*menu - 1)]) == *menuKey)) {
        std::vector<int> changed;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            auto& row = rows_[shownRow(i)];
            if (sameRow(row.record, shown[i])) {
                row.record = std::move(shown[i]);  // the same, from the newer record
                continue;
            }
            row.record = std::move(shown[i]);
            changed.push_back(static_cast<int>(shownRow(i)));
        }
        if (menu) {
            // The menu keeps what it needs of its record.
            rows_[static_cast<std::size_t>(*menu)] =
                menuRowOf(rows_[static_cast<std::size_t>(*menu - 1)].record);
        }
        for (int r : changed) rowChanged.emit(r);
        return;
    }

    // The rows move: rebuilt, with the menu under its record again if that still shows.
    rows_.clear();
    rows_.reserve(shown.size() + 1);
    for (auto& row : shown) rows_.push_back(Row::of(std::move(row)));
    selected_.assign(rows_.size(), 0);
    if (menuKey) {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rowKey(rows_[i].record) != *menuKey) continue;
            const auto at = static_cast<std::ptrdiff_t>(i) + 1;
            rows_.insert(rows_.begin() + at, menuRowOf(rows_[i].record));
            selected_.insert(selected_.begin() + at, 0);
            selected_[i] = 1;
            break;
        }
    }
    reloaded.emit();
}

template <class Order, class Shown>
std::optional<int> RecordListModel<Order, Shown>::openMenuRow() const {
    for (int r = 1; r < rowCount(); ++r) {
        if (isMenuRow(r)) return r;
    }
    return std::nullopt;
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
