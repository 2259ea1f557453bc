#pragma once

// One section of the stop-loss record screen, free of Qt: the untriggered orders (a two-sided
// order shown as its two halves, a tapped record opening its row menu below it) or the
// triggered ones. The rows are rebuilt from the provider whenever it announces a change, and
// only then: a delete or a modify shows once the server pushes the changed order. A change that
// only replaces one order's record, with no menu open, rewrites that order's rows alone.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/signal.h"
#include "model/list_row.h"
#include "model/stop_loss.h"
#include "records/record_columns.h"
#include "records/record_table_source.h"

namespace fc {

class DB;
struct ContractModel;

namespace stoploss {

class StopLossRowActions;

// The untriggered orders, the triggered ones, or the untriggered orders of one contract (the list
// under the position stop-loss form, without the contract column).
enum class RecordSection { untriggered = 0, history = 1, contract = 2 };

class StopLossRecordListModel : public records::RecordTableSource {
public:
    // The section's columns in column units.
    static std::vector<records::ColumnSpec> columns(RecordSection section);

    // `db` finds the contracts (their decimals); `actions` serve the row menu (untriggered
    // orders only); `contractCode` is the contract of a contract's list.
    StopLossRecordListModel(RecordSection section, DB* db, StopLossRowActions* actions,
                            std::string contractCode = {});

    RecordSection section() const { return section_; }

    // Rebuilds the rows from the provider's orders (newest first); every open menu goes:
    // `reloaded`. With no menu open, when the section's orders are those shown but for one
    // order's record and that order keeps its number of rows, only its rows are rewritten:
    // `rowChanged` for each (nothing when no order of the section changed).
    void updateRecords(const std::vector<std::shared_ptr<RspStopLoss>>& orders);

    // A tap on a record: opens its menu below it (closing any other) or closes it. Nothing for
    // a menu row or in the history.
    void toggleMenu(int row);
    // A button of the menu row `menuRow`; acts on the record above it.
    void menuTapped(int menuRow, records::MenuButton button);

    // The rows as shown.
    const std::vector<ListRow<RspStopLoss>>& rows() const { return rows_; }
    // The section's orders as the provider delivered them.
    const std::vector<std::shared_ptr<const RspStopLoss>>& storedOrders() const { return stored_; }
    // The stored order of a row: the first of the same id.
    const RspStopLoss* storedOrder(const std::string& orderId) const;
    // The contract whose quote the last opened menu wants.
    const std::optional<std::string>& menuContractCode() const { return menuContractCode_; }

    // RecordTableSource.
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    bool isMenuRow(int row) const override;
    bool isSelectedRow(int row) const override;
    std::string text(int row, int column) const override;

    // The rows were all replaced; one was inserted or removed; one changed its colour.
    Signal<> reloaded;
    Signal<int> inserted;
    Signal<int> removed;
    Signal<int> rowChanged;
    // A menu opened for a record of this contract: its quote is wanted.
    Signal<const std::string&> quoteWanted;

private:
    void closeMenuBelow(int record);
    bool shows(const RspStopLoss& order) const;
    void appendRows(const RspStopLoss& order, std::vector<RspStopLoss>& rows) const;
    // Rewrites the rows of the one order that changed; false when the rows must be rebuilt.
    bool changeOneOrder(const std::vector<std::shared_ptr<RspStopLoss>>& orders);
    const ContractModel* contractOf(const std::string& contractId) const;

    bool hasMenu() const { return section_ != RecordSection::history; }

    RecordSection section_;
    std::string contractCode_;
    DB* db_ = nullptr;
    StopLossRowActions* actions_ = nullptr;
    // The provider's records, shared: it replaces a record on a push, never changes one.
    std::vector<std::shared_ptr<const RspStopLoss>> stored_;
    // The row of each stored order's first (or only) row, with no menu open.
    std::vector<std::size_t> firstRows_;
    std::vector<ListRow<RspStopLoss>> rows_;
    std::vector<char> selected_;
    std::optional<std::string> menuContractCode_;
    mutable std::unordered_map<std::string, std::shared_ptr<const ContractModel>> contracts_;
};

}  // namespace stoploss
}  // namespace fc
