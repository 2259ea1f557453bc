#pragma once

// One tab of the condition-order records, free of Qt: the untriggered orders (state 0), where a
// tapped record opens its row menu ("删 除", "修 改") below it, or the triggered ones (state 1),
// read-only. The rows are the provider's own records, one each, kept as every record list keeps
// its rows (records/record_list_model.h).

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/signal.h"
#include "model/condition_order.h"
#include "net/condition_order_operations.h"
#include "records/record_columns.h"
#include "records/record_list_model.h"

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

class ConditionOrderRecordListModel
    : public records::RecordListModel<RspConditionOrder, std::shared_ptr<RspConditionOrder>> {
public:
    static constexpr std::string_view kDeleteQuestion = "是否要删除该条件单?";

    static std::vector<records::ColumnSpec> columns(ConditionSection section);

    ConditionOrderRecordListModel(ConditionSection section, ConditionRecordServices services);

    ConditionSection section() const { return section_; }

    // "是" of the delete question for `orderId` (named when the question was asked): closes its
    // menu if still open and sends the delete; the server's message is shown.
    void deleteConfirmed(const std::string& orderId);

    // The record of a row, null for a menu row or out of range.
    const RspConditionOrder* record(int row) const;

    std::string text(int row, int column) const override;

    // The delete question for this order.
    Signal<const std::string&> deleteAsked;
    // The form for a copy of this record.
    Signal<const RspConditionOrder&> modifyAsked;

private:
    bool shows(const RspConditionOrder& order) const override;
    void appendRows(const std::shared_ptr<RspConditionOrder>& order,
                    std::vector<std::shared_ptr<RspConditionOrder>>& rows) const override;
    bool hasMenu() const override { return section_ == ConditionSection::untriggered; }
    std::string rowKey(const std::shared_ptr<RspConditionOrder>& row) const override;
    bool sameRow(const std::shared_ptr<RspConditionOrder>& before,
                 const std::shared_ptr<RspConditionOrder>& now) const override;
    void menuButtonTapped(int record, records::MenuButton button) override;
    const ContractModel* contractOf(const std::string& contractId) const;

    ConditionSection section_;
    ConditionRecordServices services_;
    mutable std::unordered_map<std::string, std::shared_ptr<const ContractModel>> contracts_;
};

// The "条件" text of a record: its condition's name, the trigger price (to the contract's
// decimals, or in its shortest form without a contract), ", ", the lots and "手".
std::string conditionText(const RspConditionOrder& order, const ContractModel* contract);

}  // namespace conditions
}  // namespace fc
