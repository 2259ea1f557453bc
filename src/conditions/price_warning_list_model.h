#pragma once

// One tab of the price-warning lists, free of Qt: the warnings not yet triggered, with their
// limits, or the triggered ones with the time and reason. The rows are read from the table once
// and then follow the monitor's announcements row by row. A tapped warning opens the menu row
// below it ("删 除", and "修 改" on the untriggered tab); at most one menu is open, and it stays
// right below its warning while others come, change or leave; it closes when its own warning
// leaves.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/signal.h"
#include "model/row_menu.h"
#include "records/record_columns.h"
#include "records/record_table_source.h"
#include "store/price_warning_provider.h"

namespace fc {

class DB;
struct ContractModel;
struct PriceWarningModel;

namespace conditions {

class PriceWarningListModel : public records::RecordTableSource {
public:
    using Warning = std::shared_ptr<PriceWarningModel>;

    static constexpr std::string_view kUntriggeredTitle = "未触发预警列表";
    static constexpr std::string_view kHistoryTitle = "已触发历史记录";

    // The tab's columns in column units.
    static std::vector<records::ColumnSpec> columns(bool history);

    // `db` finds the contracts (their decimals); `monitor` deletes warnings.
    PriceWarningListModel(bool history, DB& db, PriceWarningProvider& monitor);

    bool isHistory() const { return history_; }

    // The logged-in user's warnings of this tab, as stored (nobody logged in: none).
    void load();
    // An announcement of the monitor.
    void apply(PriceWarningProvider::UpdateType type, const Warning& warning);

    // A tap on a warning: opens its menu, moves an open one to it, or closes its own. Nothing
    // for the menu row.
    void tap(int row);
    // A button of the menu row `menuRow`, for the warning above it: delete (at once, without a
    // question) or edit (untriggered tab only); the menu closes first.
    void menuTapped(int menuRow, records::MenuButton button);

    const std::vector<Warning>& rows() const { return rows_; }
    // The warning whose menu is open (its row), or -1.
    int selectedRow() const;

    // RecordTableSource.
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    bool isMenuRow(int row) const override;
    int menuRow() const override {
        const int row = selectedRow();
        return row >= 0 && isMenuRow(row + 1) ? row + 1 : -1;
    }
    bool isSelectedRow(int row) const override { return row >= 0 && row == selectedRow(); }
    std::string text(int row, int column) const override;

    Signal<> reloaded;
    Signal<int> inserted;
    Signal<int> removed;
    Signal<int> rowChanged;
    // The edit dialog is wanted for this warning (the row's own record).
    Signal<const Warning&> editWanted;

private:
    void openMenu(int row);
    void closeMenu();
    void insertRow(int row, Warning warning);
    void removeRow(int row);
    int rowOf(const std::string& id) const;
    const ContractModel* contractOf(const std::string& code) const;

    bool history_;
    DB& db_;
    PriceWarningProvider& monitor_;
    std::vector<Warning> rows_;
    // The hash of each row's id, beside the rows: a warning is looked for among them without
    // reading every row's record.
    std::vector<std::size_t> idHashes_;
    // Each warning shown: how many rows show it, and the row it stood in when last placed or
    // found (rows move as others come and go: it is checked before it is trusted). A warning
    // not shown is then found without a pass over the rows, and one shown once by a look outwards
    // from where it was last seen, as far as it has moved since.
    struct Place {
        std::size_t rows = 0;
        std::size_t lastRow = 0;
    };
    mutable std::unordered_map<std::string, Place> places_;
    RowMenu menu_;
    mutable std::unordered_map<std::string, std::shared_ptr<const ContractModel>> contracts_;
};

}  // namespace conditions
}  // namespace fc
