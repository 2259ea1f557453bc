/*
 * Keeps one tab's rows in step with the stored warnings and the monitor's announcements. `load()`
 * fills the rows, `apply()` then adds, drops or redraws single ones, and `tap()` and
 * `menuTapped()` work the menu row. Single rows come and go through `insertRow()` and
 * `removeRow()`, which bring the hashes and the place index in line before they signal. Row
 * numbers count the open menu row, while the menu holds an index among the warnings alone; for the
 * open warning the two agree, as its menu lies below it.
 */
#include "conditions/price_warning_list_model.h"

#include <algorithm>

#include "conditions/price_warning_form_model.h"
#include "intl/date_text.h"
#include "model/contract_model.h"
#include "net/time_server.h"
#include "store/price_warning_model.h"

namespace fc::conditions {

// An entry's position is the column number that `text()` switches on for the same tab, so the two
// change together.
std::vector<records::ColumnSpec> PriceWarningListModel::columns(bool history) {
    if (history) {
        return {
            {"触发时间", 3, true}, {"合约", 3, true}, {"报警原因", 6, false}, {"备注", 12, false}};
    }
    return {{"合约", 3, false},     {"价格上限", 3, false}, {"价格下限", 3, false},
            {"涨幅上限", 3, false}, {"涨幅下限", 3, false}, {"备注", 12, false}};
}

PriceWarningListModel::PriceWarningListModel(bool history, DB& db, PriceWarningProvider& monitor)
    : history_(history), db_(db), monitor_(monitor) {}

void PriceWarningListModel::load() {
    rows_ = PriceWarningModel::listForUser(history_, db_);
    idHashes_.clear();
    places_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        idHashes_.push_back(std::hash<std::string>{}(rows_[i]->id));
        if (rows_[i]->isPlaceholderForMenu) continue;
        // An id met twice counts two rows and keeps the first one's index; `rowOf()` then scans
        // from the top instead of looking outwards.
        auto& place = places_[rows_[i]->id];
        if (place.rows++ == 0) place.lastRow = i;
    }
    menu_.close();
    reloaded.emit();
}

bool PriceWarningListModel::isMenuRow(int row) const {
    return row >= 0 && row < rowCount() &&
           rows_[static_cast<std::size_t>(row)]->isPlaceholderForMenu;
}

int PriceWarningListModel::rowOf(const std::string& id) const {
    const auto place = places_.find(id);
    if (place == places_.end() || rows_.empty()) return -1;
    const std::size_t hash = std::hash<std::string>{}(id);
    const auto holds = [&](std::size_t i) {
        if (idHashes_[i] != hash || rows_[i]->isPlaceholderForMenu || rows_[i]->id != id) {
            return false;
        }
        place->second.lastRow = i;
        return true;
    };
    const std::size_t count = rows_.size();
    if (place->second.rows == 1) {
        // Its one row moved by the rows that came or went before it since it was last placed or
        // found: it is looked for outwards from there, as far as it moved.
        const std::size_t last = std::min(place->second.lastRow, count - 1);
        // With `last` 5 and 8 rows the order is 5, 6, 4, 7, 3, 2, 1, 0; the loop ends once both
        // ends are passed. The clamp above covers rows that have left since.
        for (std::size_t d = 0; d <= last || last + d < count; ++d) {
            if (last + d < count && holds(last + d)) return static_cast<int>(last + d);
            if (d != 0 && d <= last && holds(last - d)) return static_cast<int>(last - d);
        }
        return -1;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (holds(i)) return static_cast<int>(i);
    }
    return -1;
}

// The placeholder's hash goes in too, as `idHashes_` has to keep one entry per row at the same
// index; only the place index leaves it out.
void PriceWarningListModel::insertRow(int row, Warning warning) {
    if (!warning->isPlaceholderForMenu) {
        auto& place = places_[warning->id];
        ++place.rows;
        place.lastRow = static_cast<std::size_t>(row);
    }
    idHashes_.insert(idHashes_.begin() + row, std::hash<std::string>{}(warning->id));
    rows_.insert(rows_.begin() + row, std::move(warning));
    inserted.emit(row);
}

// `leaving` refers into `rows_`, so the place index is settled before the row is erased.
void PriceWarningListModel::removeRow(int row) {
    const auto& leaving = *rows_[static_cast<std::size_t>(row)];
    if (auto place = places_.find(leaving.id);
        !leaving.isPlaceholderForMenu && place != places_.end() && --place->second.rows == 0)
        places_.erase(place);
    idHashes_.erase(idHashes_.begin() + row);
    rows_.erase(rows_.begin() + row);
    removed.emit(row);
}

int PriceWarningListModel::selectedRow() const {
    const auto record = menu_.record();
    return record ? static_cast<int>(*record) : -1;
}

// The menu is closed before its row goes, so whoever hears `removed` already finds no selection;
// the last signal redraws the warning.
void PriceWarningListModel::closeMenu() {
    const int row = selectedRow();
    if (row < 0) return;
    menu_.close();
    if (isMenuRow(row + 1)) removeRow(row + 1);
    rowChanged.emit(row);
}

// `warning` refers into `rows_` and may dangle once `insertRow()` has grown the vector, so its id
// is read first.
void PriceWarningListModel::openMenu(int row) {
    const auto& warning = rows_[static_cast<std::size_t>(row)];
    menu_.open(static_cast<std::size_t>(row), warning->id);
    insertRow(row + 1, PriceWarningModel::menuPlaceholder());
    rowChanged.emit(row);
}

void PriceWarningListModel::tap(int row) {
    if (row < 0 || row >= rowCount() || isMenuRow(row)) return;
    if (row == selectedRow()) return closeMenu();
    // The tapped warning's place among the warnings stays as another menu closes.
    const auto tapped = *menu_.recordOf(static_cast<std::size_t>(row));
    closeMenu();
    // With the menu of row 2 open at row 3, a tap on row 5 means the warning with index 4, which
    // is its row once the menu row is gone.
    openMenu(static_cast<int>(tapped));
}

void PriceWarningListModel::menuTapped(int menuRow, records::MenuButton button) {
    if (!isMenuRow(menuRow) || menuRow - 1 != selectedRow()) return;
    // A copy of the pointer, since closing the menu and deleting shift or erase rows.
    const Warning warning = rows_[static_cast<std::size_t>(menuRow - 1)];
    switch (button) {
        case records::MenuButton::btn0:
            closeMenu();
            // The monitor announces the delete; every tab then drops the row.
            monitor_.remove(warning);
            break;
        case records::MenuButton::btn1:
            if (history_) return;
            closeMenu();
            editWanted.emit(warning);
            break;
        case records::MenuButton::btn2:
            break;
    }
}

void PriceWarningListModel::apply(PriceWarningProvider::UpdateType type, const Warning& warning) {
    using enum PriceWarningProvider::UpdateType;
    if (!warning) return;
    const bool leaves = type == remove || (type == trigger && !history_);
    const bool joins =
        (type == add && !history_ && !warning->isTrigger) || (type == trigger && history_);
    if (leaves) {
        const int row = rowOf(warning->id);
        if (row < 0) return;
        // A menu under the leaving warning goes with it; one under another warning stays
        // under that warning.
        if (row == selectedRow()) closeMenu();
        // Told before the rows shift: with the menu under warning 4, the leaving of warning 1
        // makes that index 3, and whoever hears `removed` has to find it so.
        menu_.removed(*menu_.recordOf(static_cast<std::size_t>(row)));
        removeRow(row);
    } else if (joins) {
        const int row = rowOf(warning->id);
        // Already shown, so a repeated announcement redraws the row and adds no second one.
        if (row >= 0) {
            rowChanged.emit(row);
        } else {
            insertRow(rowCount(), warning);
        }
    } else if (type == modify) {
        const int row = rowOf(warning->id);
        if (row >= 0) rowChanged.emit(row);
    }
}

// Looks a code up once and keeps the result, a null included, as long as the model lives; `load()`
// does not empty this cache.
const ContractModel* PriceWarningListModel::contractOf(const std::string& code) const {
    auto it = contracts_.find(code);
    if (it == contracts_.end())
        it = contracts_.emplace(code, ContractModel::findByCode(code, db_)).first;
    return it->second.get();
}

std::string PriceWarningListModel::text(int row, int column) const {
    if (row < 0 || row >= rowCount() || isMenuRow(row)) return {};
    const PriceWarningModel& w = *rows_[static_cast<std::size_t>(row)];
    const auto price = [&](double v) {
        return v > 0 ? limitPriceText(v, contractOf(w.contractCode)) : std::string("--");
    };
    // A rise limit may be negative, so only an exact 0 counts as unset, while a price is unset at
    // 0 and below.
    const auto rise = [](double v) { return v == 0 ? std::string("--") : riseLimitText(v) + "%"; };
    if (history_) {
        switch (column) {
            case 0: {
                const auto t = checkedTimeFromSeconds(w.triggerTime);
                return t ? dateTimeText(*t) : std::string();
            }
            case 1:
                return w.contractName;
            case 2:
                return w.triggerReason;
            case 3:
                return w.remark;
            default:
                return {};
        }
    }
    switch (column) {
        case 0:
            return w.contractName;
        case 1:
            return price(w.maxPrice);
        case 2:
            return price(w.minPrice);
        case 3:
            return rise(w.maxGain);
        case 4:
            return rise(w.minGain);
        case 5:
            return w.remark;
        default:
            return {};
    }
}

}  // namespace fc::conditions
