#pragma once

// One section of the stop-loss record screen, free of Qt: the untriggered orders (a two-sided
// order shown as its two halves, a tapped record opening its row menu below it) or the
// triggered ones, on the rows every record list keeps (records/record_list_model.h).

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/signal.h"
#include "model/stop_loss.h"
#include "records/record_columns.h"
#include "records/record_list_model.h"

namespace fc {

class DB;
struct ContractModel;

namespace stoploss {

class StopLossRowActions;

// The untriggered orders, the triggered ones, or the untriggered orders of one contract (the list
// under the position stop-loss form, without the contract column).
enum class RecordSection { untriggered = 0, history = 1, contract = 2 };

class StopLossRecordListModel : public records::RecordListModel<RspStopLoss, RspStopLoss> {
public:
    // The section's columns in column units.
    static std::vector<records::ColumnSpec> columns(RecordSection section);

    // `db` finds the contracts (their decimals); `actions` serve the row menu (untriggered
    // orders only); `contractCode` is the contract of a contract's list.
    StopLossRecordListModel(RecordSection section, DB* db, StopLossRowActions* actions,
                            std::string contractCode = {});

    RecordSection section() const { return section_; }

    // The stored order of a row: the first of the same id.
    const RspStopLoss* storedOrder(const std::string& orderId) const;
    // The contract whose quote the last opened menu wants.
    const std::optional<std::string>& menuContractCode() const { return menuContractCode_; }

    std::string text(int row, int column) const override;

    // A menu opened for a record of this contract: its quote is wanted.
    Signal<const std::string&> quoteWanted;

private:
    bool shows(const RspStopLoss& order) const override;
    void appendRows(const std::shared_ptr<RspStopLoss>& order,
                    std::vector<RspStopLoss>& rows) const override;
    bool hasMenu() const override { return section_ != RecordSection::history; }
    std::string rowKey(const RspStopLoss& row) const override;
    Row menuRowOf(const RspStopLoss& record) const override;
    void menuOpened(const RspStopLoss& record) override;
    void menuButtonTapped(int record, records::MenuButton button) override;
    const ContractModel* contractOf(const std::string& contractId) const;

    RecordSection section_;
    std::string contractCode_;
    DB* db_ = nullptr;
    StopLossRowActions* actions_ = nullptr;
    std::optional<std::string> menuContractCode_;
    mutable std::unordered_map<std::string, std::shared_ptr<const ContractModel>> contracts_;
};

}  // namespace stoploss
}  // namespace fc
