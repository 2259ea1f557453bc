#pragma once

// One tab of the condition-order records, free of Qt: the untriggered orders (state 0), where a
// tapped record opens its row menu ("删 除", "修 改") below it, or the triggered ones (state 1),
// read-only. The rows are the provider's own records, rebuilt whenever it announces a change
// (which also closes any menu and clears the selection); a delete or a modify shows once the
// server pushes the changed order. A change that only replaces the record of one row, with no
// menu open, is told as that row's change.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/signal.h"
#include "model/condition_order.h"
#include "model/list_row.h"
#include "net/condition_order_operations.h"
#include "records/record_columns.h"
#include "records/record_table_source.h"

namespace fc {

class DB;
class Presenter;
struct ContractModel;

namespace conditions {

enum class ConditionSection { untriggered = 0, history = 1 };

struct ConditionRecordServices {
    DB* db = nullptr;  // the contracts (their decimals)
    std::shared_ptr<ConditionOrderOperations> operations;
    Presenter* presenter = nullptr;  // the delete's answer
};

class ConditionOrderRecordListModel : public records::RecordTableSource {
public:
    static constexpr std::string_view kDeleteQuestion = "是否要删除该条件单?";

    static std::vector<records::ColumnSpec> columns(ConditionSection section);

    ConditionOrderRecordListModel(ConditionSection section, ConditionRecordServices services);

    ConditionSection section() const { return section_; }

    // Rebuilds the rows from the provider's orders, in its order: `reloaded`, or `rowChanged`
    // when no menu is open and the records are those of the rows but for one row's (nothing when
    // they are all the same).
    void updateRecords(const std::vector<std::shared_ptr<RspConditionOrder>>& orders);

    // A tap on a record: opens its menu below it (closing any other) or closes it. Nothing for a
    // menu row or in the history.
    void toggleMenu(int row);
    // A button of the menu row `menuRow`, for the record above it.
    void menuTapped(int menuRow, records::MenuButton button);
    // "是" of the delete question for `orderId` (named when the question was asked): closes its
    // menu if still open and sends the delete; the server's message is shown.
    void deleteConfirmed(const std::string& orderId);

    using Row = ListRow<std::shared_ptr<RspConditionOrder>>;
    const std::vector<Row>& rows() const { return rows_; }
    // The record of a row, null for a menu row or out of range.
    const RspConditionOrder* record(int row) const;

    // RecordTableSource.
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    bool isMenuRow(int row) const override;
    bool isSelectedRow(int row) const override;
    std::string text(int row, int column) const override;

    // The rows were all replaced; one was inserted or removed; one changed its colour or its
    // record.
    Signal<> reloaded;
    Signal<int> inserted;
    Signal<int> removed;
    Signal<int> rowChanged;
    // The delete question for this order.
    Signal<const std::string&> deleteAsked;
    // The form for a copy of this record.
    Signal<const RspConditionOrder&> modifyAsked;

private:
    void closeMenuBelow(int record);
    const ContractModel* contractOf(const std::string& contractId) const;

    ConditionSection section_;
    ConditionRecordServices services_;
    std::vector<Row> rows_;
    std::vector<char> selected_;
    mutable std::unordered_map<std::string, std::shared_ptr<const ContractModel>> contracts_;
};

// The "条件" text of a record: its condition's name, the trigger price (to the contract's
// decimals, or in its shortest form without a contract), ", ", the lots and "手".
std::string conditionText(const RspConditionOrder& order, const ContractModel* contract);

}  // namespace conditions
}  // namespace fc
