/*
 * Supplies the tables of stop-loss orders: which stored orders a section lists, how an order
 * becomes rows, and the text of each cell. Sections with a row menu list orders in state 0, the
 * others those in state 1 or 2. columns() and text() describe the same columns by position, so a
 * change to one needs the same change in the other. Menu taps go on to the row actions together
 * with the stored order behind the row.
 */
#include "stoploss/stop_loss_record_list_model.h"

#include "model/contract_model.h"
#include "model/decimal_text.h"
#include "stoploss/stop_loss_row_actions.h"
#include "stoploss/stop_loss_rules.h"

namespace fc::stoploss {

std::vector<records::ColumnSpec> StopLossRecordListModel::columns(RecordSection section) {
    // Has to stay the untriggered list without its first column, because text() adds one to the
    // index for this section: column 0 here, "状态", is read as case 1 there.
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

// Both pointers are borrowed and may be null: without db no contract is looked up, and without
// actions menu taps do nothing.
StopLossRecordListModel::StopLossRecordListModel(RecordSection section, DB* db,
                                                 StopLossRowActions* actions,
                                                 std::string contractCode)
    : section_(section), contractCode_(std::move(contractCode)), db_(db), actions_(actions) {}

bool StopLossRecordListModel::shows(const RspStopLoss& order) const {
    if (!hasMenu()) return order.state == 1 || order.state == 2;
    // The contract code narrows the contract section only; other menu sections list state 0 orders
    // of every contract.
    return order.state == 0 &&
           (section_ != RecordSection::contract || order.contractCode == contractCode_);
}

void StopLossRecordListModel::appendRows(const std::shared_ptr<RspStopLoss>& order,
                                         std::vector<RspStopLoss>& rows) const {
    if (hasMenu()) {
        appendDisplayRows(*order, rows);
    } else {
        // Without a menu an order stays a single row and is not split for display.
        rows.push_back(*order);
    }
}

std::string StopLossRecordListModel::rowKey(const RspStopLoss& row) const {
    // A two-sided order shows its halves as two rows.
    return row.orderId + "/" + std::string(rowKind(row));
}

const RspStopLoss* StopLossRecordListModel::storedOrder(const std::string& orderId) const {
    // The result points into the stored list, so it is good only as long as that list keeps the
    // order; it is null when the id is not found.
    for (const auto& order : storedOrders()) {
        if (order->orderId == orderId) return order.get();
    }
    return nullptr;
}

StopLossRecordListModel::Row StopLossRecordListModel::menuRowOf(const RspStopLoss& record) const {
    return RspStopLoss::menuPlaceholder(record);
}

void StopLossRecordListModel::menuOpened(const RspStopLoss& record) {
    menuContractCode_ = record.contractCode;
    // The signal gets a local copy, which stays valid even if a listener rebuilds the rows that
    // record may belong to.
    const std::string code = record.contractCode;
    quoteWanted.emit(code);
}

void StopLossRecordListModel::menuButtonTapped(int record, records::MenuButton button) {
    if (!actions_) return;
    // A copy, so it holds if an action changes the list while running. The row may be one half of
    // a two-sided order, while stored is the whole order. The index is not checked, so it must be
    // that of an existing row.
    const RspStopLoss row = rows()[static_cast<std::size_t>(record)].record;
    const RspStopLoss* stored = storedOrder(row.orderId);
    switch (button) {
        case records::MenuButton::btn0:
            actions_->deleteRow(row, stored);
            break;
        case records::MenuButton::btn1:
            // A menu sits in the row right below its record. The test runs after modifyRow(), on
            // the list as it is by then, and a modify that returns false leaves the menu open.
            if (actions_->modifyRow(row, stored) && isMenuRow(record + 1)) closeMenuBelow(record);
            break;
        case records::MenuButton::btn2:
            break;
    }
}

const ContractModel* StopLossRecordListModel::contractOf(const std::string& contractId) const {
    if (!db_) return nullptr;
    auto it = contracts_.find(contractId);
    // The first lookup of an id is kept whatever it gives, a null included, so drawing cells does
    // not search the database again. contracts_ owns the model; callers only borrow it.
    if (it == contracts_.end())
        it = contracts_.emplace(contractId, ContractModel::find(contractId, *db_)).first;
    return it->second.get();
}

std::string StopLossRecordListModel::text(int row, int column) const {
    // Menu rows share the index range with order rows but have no cell text.
    if (row < 0 || row >= rowCount() || isMenuRow(row)) return {};
    const RspStopLoss& r = rows()[static_cast<std::size_t>(row)].record;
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
    // The history section has no trailing column, so its indices differ from those above: the
    // volume is column 3 here and 4 there, and the state name moves to column 8 as the order's
    // result.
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
