/*
 * Narrows the condition orders to those of one tab and turns each into a row of display texts,
 * with delete and modify reached through the row's menu. The overrides tell the base list which
 * orders belong, what identifies a row and when two rows are equal. A delete takes two steps: the
 * menu emits the order's id as a question, and the same id comes back through deleteConfirmed,
 * which sends the request. A modify emits a copy of the record. Neither path changes the record or
 * takes its row out here.
 */
#include "conditions/condition_order_record_model.h"

#include "base/json_coding.h"
#include "intl/number_text.h"
#include "model/contract_model.h"
#include "model/decimal_text.h"
#include "net/presenter.h"

namespace fc::conditions {

// The order of these eight entries is the column numbering that text() switches on, so a column
// moved or inserted here needs the same change there.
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
        // Text that does not parse as a number is shown as it came, so an odd price stays visible
        // instead of becoming blank or zero.
        price = value ? value->rounded(8).toString() : order.triggerPrice;
    }
    return order.triggerConditionName + " " + price + ", " + std::to_string(order.volume) + "手";
}

ConditionOrderRecordListModel::ConditionOrderRecordListModel(ConditionSection section,
                                                             ConditionRecordServices services)
    : section_(section), services_(std::move(services)) {}

bool ConditionOrderRecordListModel::shows(const RspConditionOrder& order) const {
    // An order whose state is neither 0 nor 1 appears in neither tab.
    return order.state == (section_ == ConditionSection::untriggered ? 0 : 1);
}

void ConditionOrderRecordListModel::appendRows(
    const std::shared_ptr<RspConditionOrder>& order,
    std::vector<std::shared_ptr<RspConditionOrder>>& rows) const {
    rows.push_back(order);
}

std::string ConditionOrderRecordListModel::rowKey(
    const std::shared_ptr<RspConditionOrder>& row) const {
    return row ? row->orderId : std::string();
}

bool ConditionOrderRecordListModel::sameRow(const std::shared_ptr<RspConditionOrder>& before,
                                            const std::shared_ptr<RspConditionOrder>& now) const {
    // The pointer test comes first, so two nulls count as equal, while a null against a record
    // counts as changed. Distinct objects are compared by value.
    return before == now || (before && now && *before == *now);
}

const RspConditionOrder* ConditionOrderRecordListModel::record(int row) const {
    if (row < 0 || row >= rowCount() || isMenuRow(row)) return nullptr;
    return rows()[static_cast<std::size_t>(row)].record.get();
}

void ConditionOrderRecordListModel::menuButtonTapped(int record, records::MenuButton button) {
    // The shared pointer is copied, not referenced, so the record stays alive even if closing the
    // menu or a signal's receiver rebuilds the rows. The index is not checked here: the caller
    // must pass an existing row.
    const auto order = rows()[static_cast<std::size_t>(record)].record;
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
            // The menu closes before the signal goes out, so the list is already settled when the
            // receiver opens the form.
            closeMenuBelow(record);
            modifyAsked.emit(*copy);
            break;
        }
        case records::MenuButton::btn2:
            break;
    }
}

void ConditionOrderRecordListModel::deleteConfirmed(const std::string& orderId) {
    // The row is searched again by id, since its index may have shifted while the question was
    // open. Stopping one short of the end keeps r + 1 a valid row. When no open menu is found, the
    // delete is still sent.
    for (int r = 0; r + 1 < rowCount(); ++r) {
        const auto& row = rows()[static_cast<std::size_t>(r)];
        if (!row.isMenu() && row.record && row.record->orderId == orderId && isMenuRow(r + 1)) {
            closeMenuBelow(r);
            break;
        }
    }
    if (!services_.operations) return;
    Presenter* presenter = services_.presenter;
    // The callback captures the presenter and not the list, so an answer that arrives after the
    // tab has closed does not touch this object. A failed result shows nothing from here.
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
        // A failed lookup is stored as null as well, so an id without a contract costs the
        // database one search rather than one per repaint. Entries are not erased here, which
        // keeps the returned raw pointer valid while the list lives.
        it = contracts_.emplace(contractId, std::move(found)).first;
    }
    return it->second.get();
}

std::string ConditionOrderRecordListModel::text(int row, int column) const {
    const RspConditionOrder* r = record(row);
    if (!r) return {};
    // A price that does not count as set reads "--", which tells an absent stop-loss or
    // take-profit from a real value.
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
