#include "stoploss/stop_loss_record_list_model.h"

#include <algorithm>

#include "model/contract_model.h"
#include "model/decimal_text.h"
#include "stoploss/stop_loss_row_actions.h"
#include "stoploss/stop_loss_rules.h"

namespace fc::stoploss {

std::vector<records::ColumnSpec> StopLossRecordListModel::columns(RecordSection section) {
    if (section == RecordSection::contract) {
        return {{"状态", 1.7, false},   {"多空", 1.3, false},     {"类别", 1.7, false},
                {"手数", 1.3, false},   {"触发条件", 4.0, false}, {"浮动止损", 2.5, false},
                {"委托价", 2.0, false}, {"有效期", 2.2, false},   {"创建时间", 5.8, false}};
    }
    if (section == RecordSection::untriggered) {
        return {{"合约", 3.0, true},      {"状态", 1.7, true},    {"多空", 1.3, false},
                {"类别", 1.7, true},      {"手数", 1.3, false},   {"触发条件", 4.0, false},
                {"浮动止损", 2.5, false}, {"委托价", 2.0, false}, {"有效期", 2.2, false},
                {"创建时间", 5.8, true}};
    }
    return {{"合约", 3.0, true},    {"多空", 1.3, false},     {"类别", 1.7, true},
            {"手数", 1.2, false},   {"触发条件", 4.0, false}, {"委托价", 2.0, false},
            {"有效期", 2.2, false}, {"触发时间", 5.8, true},  {"委托结果", 6.3, false},
            {"创建时间", 5.8, true}};
}

StopLossRecordListModel::StopLossRecordListModel(RecordSection section, DB* db,
                                                 StopLossRowActions* actions,
                                                 std::string contractCode)
    : section_(section), contractCode_(std::move(contractCode)), db_(db), actions_(actions) {}

bool StopLossRecordListModel::shows(const RspStopLoss& order) const {
    if (!hasMenu()) return order.state == 1 || order.state == 2;
    return order.state == 0 &&
           (section_ != RecordSection::contract || order.contractCode == contractCode_);
}

void StopLossRecordListModel::appendRows(const RspStopLoss& order,
                                         std::vector<RspStopLoss>& rows) const {
    if (hasMenu()) {
        appendDisplayRows(order, rows);
    } else {
        rows.push_back(order);
    }
}

void StopLossRecordListModel::updateRecords(
    const std::vector<std::shared_ptr<RspStopLoss>>& orders) {
    if (changeOneOrder(orders)) return;
    rows_.clear();
    stored_.clear();
    firstRows_.clear();
    std::vector<RspStopLoss> shown;
    shown.reserve(orders.size() * 2);
    for (const auto& order : orders) {
        if (!order || !shows(*order)) continue;
        stored_.push_back(order);
        firstRows_.push_back(shown.size());
        appendRows(*order, shown);
    }
    rows_.reserve(shown.size());
    for (auto& row : shown) rows_.push_back(ListRow<RspStopLoss>::of(std::move(row)));
    selected_.assign(rows_.size(), 0);
    reloaded.emit();
}

bool StopLossRecordListModel::changeOneOrder(
    const std::vector<std::shared_ptr<RspStopLoss>>& orders) {
    // An open menu goes with every change: the rows are rebuilt. (Only a menu selects a row.)
    if (std::find(selected_.begin(), selected_.end(), 1) != selected_.end()) return false;
    // The provider gives a changed order a new record and keeps the others: the section's
    // orders are those shown but at most one.
    std::size_t next = 0;
    std::optional<std::size_t> changed;
    const std::shared_ptr<RspStopLoss>* changedOrder = nullptr;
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

    std::vector<RspStopLoss> rows;
    appendRows(**changedOrder, rows);
    const std::size_t first = firstRows_[*changed];
    const std::size_t end =
        *changed + 1 < firstRows_.size() ? firstRows_[*changed + 1] : rows_.size();
    if (rows.size() != end - first) return false;  // one half more or fewer: the rows move
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows_[first + i] = ListRow<RspStopLoss>::of(std::move(rows[i]));
    }
    stored_[*changed] = *changedOrder;
    for (std::size_t i = 0; i < rows.size(); ++i) rowChanged.emit(static_cast<int>(first + i));
    return true;
}

const RspStopLoss* StopLossRecordListModel::storedOrder(const std::string& orderId) const {
    for (const auto& order : stored_) {
        if (order->orderId == orderId) return order.get();
    }
    return nullptr;
}

bool StopLossRecordListModel::isMenuRow(int row) const {
    return row >= 0 && row < rowCount() && rows_[static_cast<std::size_t>(row)].isMenu();
}

bool StopLossRecordListModel::isSelectedRow(int row) const {
    return row >= 0 && row < rowCount() && selected_[static_cast<std::size_t>(row)] != 0;
}

void StopLossRecordListModel::closeMenuBelow(int record) {
    const auto menu = static_cast<std::size_t>(record + 1);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(menu));
    selected_.erase(selected_.begin() + static_cast<std::ptrdiff_t>(menu));
    selected_[static_cast<std::size_t>(record)] = 0;
    removed.emit(record + 1);
    rowChanged.emit(record);
}

void StopLossRecordListModel::toggleMenu(int row) {
    if (!hasMenu() || row < 0 || row >= rowCount() || isMenuRow(row)) {
        return;
    }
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
    const auto& record = rows_[static_cast<std::size_t>(tapped)].record;
    menuContractCode_ = record.contractCode;
    const std::string code = record.contractCode;
    rows_.insert(rows_.begin() + tapped + 1, RspStopLoss::menuPlaceholder(record));
    selected_.insert(selected_.begin() + tapped + 1, 0);
    selected_[static_cast<std::size_t>(tapped)] = 1;
    inserted.emit(tapped + 1);
    rowChanged.emit(tapped);
    quoteWanted.emit(code);
}

void StopLossRecordListModel::menuTapped(int menuRow, records::MenuButton button) {
    if (!actions_ || menuRow <= 0 || !isMenuRow(menuRow)) return;
    const int record = menuRow - 1;
    const RspStopLoss row = rows_[static_cast<std::size_t>(record)].record;
    const RspStopLoss* stored = storedOrder(row.orderId);
    switch (button) {
        case records::MenuButton::btn0:
            actions_->deleteRow(row, stored);
            break;
        case records::MenuButton::btn1:
            if (actions_->modifyRow(row, stored) && isMenuRow(menuRow)) closeMenuBelow(record);
            break;
        case records::MenuButton::btn2:
            break;
    }
}

const ContractModel* StopLossRecordListModel::contractOf(const std::string& contractId) const {
    if (!db_) return nullptr;
    auto it = contracts_.find(contractId);
    if (it == contracts_.end())
        it = contracts_.emplace(contractId, ContractModel::find(contractId, *db_)).first;
    return it->second.get();
}

std::string StopLossRecordListModel::text(int row, int column) const {
    if (row < 0 || row >= rowCount() || isMenuRow(row)) return {};
    const RspStopLoss& r = rows_[static_cast<std::size_t>(row)].record;
    const auto kind = [&] { return std::string(isStopLossRow(r) ? "止损" : "止盈"); };
    // The contract's list is the untriggered list without its first column.
    if (section_ == RecordSection::contract) ++column;
    if (section_ != RecordSection::history) {
        switch (column) {
            case 0:
                return r.contractName;
            case 1:
                return r.stateName;
            case 2:
                return std::string(directionText(r));
            case 3:
                return kind();
            case 4:
                return std::to_string(r.volume);
            case 5:
                return triggerConditionText(r, contractOf(r.contractId));
            case 6:
                return isSetPrice(r.floatLoss) ? r.floatLoss : "--";
            case 7:
                return r.orderTypeName;
            case 8:
                return r.timeConditionTypeName;
            case 9:
                return r.createTime;
            default:
                return {};
        }
    }
    switch (column) {
        case 0:
            return r.contractName;
        case 1:
            return std::string(directionText(r));
        case 2:
            return kind();
        case 3:
            return std::to_string(r.volume);
        case 4:
            return triggerConditionText(r, contractOf(r.contractId));
        case 5:
            return r.orderTypeName;
        case 6:
            return r.timeConditionTypeName;
        case 7:
            return r.triggerTime;
        case 8:
            return r.stateName;
        case 9:
            return r.createTime;
        default:
            return {};
    }
}

}  // namespace fc::stoploss
