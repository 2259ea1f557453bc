#include "conditions/condition_order_record_model.h"

#include <algorithm>

#include "base/json_coding.h"
#include "intl/number_text.h"
#include "model/contract_model.h"
#include "model/decimal_text.h"
#include "net/presenter.h"

namespace fc::conditions {

std::vector<records::ColumnSpec> ConditionOrderRecordListModel::columns(ConditionSection section) {
    const bool history = section == ConditionSection::history;
    return {{"合约", 3.0, true},   {"状态", history ? 2.0 : 1.7, true},
            {"买卖", 1.7, true},   {"条件", 6.0, false},
            {"止损价", 2.7, true}, {"止盈价", 2.7, false},
            {"有效期", 2.7, true}, {"创建时间", 5.8, true}};
}

std::string conditionText(const RspConditionOrder& order, const ContractModel* contract) {
    std::string price;
    if (contract) {
        const Decimal value = makeDecimalNumber(order.triggerPrice);
        const auto decimals = contract->precisions;
        price = formatNumber(value.rounded(static_cast<int>(decimals)), decimals, decimals);
    } else {
        const auto value = Decimal::parse(order.triggerPrice);
        price = value ? value->rounded(8).toString() : order.triggerPrice;
    }
    return order.triggerConditionName + " " + price + ", " + std::to_string(order.volume) + "手";
}

ConditionOrderRecordListModel::ConditionOrderRecordListModel(ConditionSection section,
                                                             ConditionRecordServices services)
    : section_(section), services_(std::move(services)) {}

void ConditionOrderRecordListModel::updateRecords(
    const std::vector<std::shared_ptr<RspConditionOrder>>& orders) {
    const std::int64_t state = section_ == ConditionSection::untriggered ? 0 : 1;
    std::vector<Row> rows;
    rows.reserve(orders.size());
    for (const auto& order : orders) {
        if (order && order->state == state) rows.push_back(Row::of(order));
    }
    // The provider gives a changed order a new record. With no menu open, a list whose records
    // are those shown but one is told as that row's change (or not at all): a push redraws one
    // row, not the list.
    const bool menuOpen =
        std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.isMenu(); });
    if (!menuOpen && rows.size() == rows_.size()) {
        std::optional<int> changed;
        bool several = false;
        for (std::size_t i = 0; i < rows.size() && !several; ++i) {
            if (rows[i].record == rows_[i].record) continue;
            several = changed.has_value();
            changed = static_cast<int>(i);
        }
        if (!several) {
            rows_ = std::move(rows);
            if (changed) rowChanged.emit(*changed);
            return;
        }
    }
    rows_ = std::move(rows);
    // Nothing stays selected without its menu.
    selected_.assign(rows_.size(), 0);
    reloaded.emit();
}

const RspConditionOrder* ConditionOrderRecordListModel::record(int row) const {
    if (row < 0 || row >= rowCount() || isMenuRow(row)) return nullptr;
    return rows_[static_cast<std::size_t>(row)].record.get();
}

bool ConditionOrderRecordListModel::isMenuRow(int row) const {
    return row >= 0 && row < rowCount() && rows_[static_cast<std::size_t>(row)].isMenu();
}

bool ConditionOrderRecordListModel::isSelectedRow(int row) const {
    return row >= 0 && row < rowCount() && selected_[static_cast<std::size_t>(row)] != 0;
}

void ConditionOrderRecordListModel::closeMenuBelow(int record) {
    const auto menu = static_cast<std::ptrdiff_t>(record + 1);
    rows_.erase(rows_.begin() + menu);
    selected_.erase(selected_.begin() + menu);
    selected_[static_cast<std::size_t>(record)] = 0;
    removed.emit(record + 1);
    rowChanged.emit(record);
}

void ConditionOrderRecordListModel::toggleMenu(int row) {
    if (section_ != ConditionSection::untriggered || row < 0 || row >= rowCount() ||
        isMenuRow(row)) {
        return;
    }
    if (isMenuRow(row + 1)) {
        closeMenuBelow(row);
        return;
    }
    int tapped = row;
    for (int i = 1; i < rowCount(); ++i) {
        if (isMenuRow(i)) {
            closeMenuBelow(i - 1);
            if (i < tapped) --tapped;
            break;
        }
    }
    rows_.insert(rows_.begin() + tapped + 1, Row::menu());
    selected_.insert(selected_.begin() + tapped + 1, 0);
    selected_[static_cast<std::size_t>(tapped)] = 1;
    inserted.emit(tapped + 1);
    rowChanged.emit(tapped);
}

void ConditionOrderRecordListModel::menuTapped(int menuRow, records::MenuButton button) {
    if (menuRow <= 0 || !isMenuRow(menuRow)) return;
    const auto order = rows_[static_cast<std::size_t>(menuRow - 1)].record;
    if (!order) return;
    switch (button) {
        case records::MenuButton::btn0:
            // The id is taken now: a push while the question is open may rebuild the rows.
            deleteAsked.emit(order->orderId);
            break;
        case records::MenuButton::btn1: {
            // Only a true copy opens the form; a failed copy opens nothing (logged by the copy).
            auto copy = deepCopy(*order);
            if (!copy) return;
            closeMenuBelow(menuRow - 1);
            modifyAsked.emit(*copy);
            break;
        }
        case records::MenuButton::btn2:
            break;
    }
}

void ConditionOrderRecordListModel::deleteConfirmed(const std::string& orderId) {
    for (int r = 0; r + 1 < rowCount(); ++r) {
        const auto& row = rows_[static_cast<std::size_t>(r)];
        if (!row.isMenu() && row.record && row.record->orderId == orderId && isMenuRow(r + 1)) {
            closeMenuBelow(r);
            break;
        }
    }
    if (!services_.operations) return;
    Presenter* presenter = services_.presenter;
    services_.operations->remove(orderId, [presenter](Result<ConditionOrderAnswer> answer) {
        if (answer && presenter) presenter->toast(answer->message, 2.0);
    });
}

const ContractModel* ConditionOrderRecordListModel::contractOf(
    const std::string& contractId) const {
    if (!services_.db) return nullptr;
    auto it = contracts_.find(contractId);
    if (it == contracts_.end()) {
        auto found = ContractModel::find(contractId, *services_.db);
        if (!found) found = ContractModel::findByCode(contractId, *services_.db);
        it = contracts_.emplace(contractId, std::move(found)).first;
    }
    return it->second.get();
}

std::string ConditionOrderRecordListModel::text(int row, int column) const {
    const RspConditionOrder* r = record(row);
    if (!r) return {};
    const auto price = [](const std::string& text) { return isSetPrice(text) ? text : "--"; };
    switch (column) {
        case 0:
            return r->contractName;
        case 1:
            return r->stateName;
        case 2:
            return r->directionName;
        case 3:
            return conditionText(*r, contractOf(r->contractId));
        case 4:
            return price(r->dealLossTriggerPrice);
        case 5:
            return price(r->dealProfitTriggerPrice);
        case 6:
            return r->timeConditionTypeName;
        case 7:
            return r->createTime;
        default:
            return {};
    }
}

}  // namespace fc::conditions
