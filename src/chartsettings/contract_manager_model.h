#pragma once

// The watchlist manager's state, free of Qt: the exchange rows with the detail row under each open
// exchange, the checked commodity node of each exchange, the grid's measures and the watchlist
// changes of the contract leaves. A leaf changes only once the server accepted its change; a leaf
// with a change in flight ignores further taps.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "base/signal.h"
#include "db/db.h"
#include "model/managed_exchange_model.h"
#include "quotes/watchlist_change.h"

namespace fc::chartsettings {

// The contract grid of a detail row for a screen `screenWidth` points wide: the columns, the
// cells' size and the gap between columns (lines are kContractLineSpacing apart).
struct ContractGrid {
    int columns = 1;
    double itemWidth = 75;
    double itemHeight = 37.5;
    double gap = 0;
};
inline constexpr double kContractLineSpacing = 12;
inline constexpr double kExchangeRowHeight = 59;

// Six columns of 75 points at most, at least 8 points apart, widened until the gap is at most a
// quarter of a cell. A screen too narrow for two columns gets one, as wide as the room allows up
// to 75 points.
ContractGrid contractGridLayout(double screenWidth);

// The height of a detail row whose grid holds `leafCount` cells: at least two lines of cells, the
// commodity strip, the separator and the card's margins.
double detailRowHeight(std::size_t leafCount, const ContractGrid& grid);

// The detail row of an open exchange: its nodes (the exchange's own objects) and where the
// commodity strip was scrolled while the row stayed open.
struct ExchangeExpansionState {
    explicit ExchangeExpansionState(std::shared_ptr<ManagedExchangeModel> exchange)
        : exchange(std::move(exchange)) {}

    std::shared_ptr<ManagedExchangeModel> exchange;
    double horizontalOffset = 0;

    const std::vector<std::shared_ptr<ManagedCommodityModel>>& allCommodities() const {
        return exchange->items();
    }
    // The checked node's index; none when no node is checked.
    std::optional<std::size_t> checkedIndex() const;
    // The checked node; null when none is.
    std::shared_ptr<ManagedCommodityModel> checkedNode() const;
};

// A row of the list: an exchange, or the detail row of the exchange right before it.
using ContractManagerRow =
    std::variant<std::shared_ptr<ManagedExchangeModel>, std::shared_ptr<ExchangeExpansionState>>;

class ContractManagerModel {
public:
    static constexpr std::string_view kTitle = "自选合约管理";
    static constexpr std::string_view kWatchlist = "自选";
    static constexpr std::string_view kFoldAll = "展开/折叠";
    static constexpr std::string_view kMainSeriesSuffix = "主连";

    // Sends one watchlist change of a leaf to the server (add or remove); `done` gets the
    // server's word once.
    using ChangeWatchlist =
        std::function<void(const ManagedContractModel& leaf, bool add, WatchlistChangeDone done)>;

    // The exchanges of `db`, all folded.
    ContractManagerModel(DB& db, ChangeWatchlist change);
    ~ContractManagerModel();

    // After the rows were added or removed.
    Signal<> rowsChanged;
    // After the checked node of a detail row changed (its strip, grid and height follow).
    Signal<const ExchangeExpansionState&> commodityChanged;
    // After the server accepted a leaf's change, or when its request started or ended.
    Signal<const ManagedContractModel&> leafChanged;
    // A text to show in a toast: the server's message, or the failure's.
    Signal<const std::string&> message;

    const std::vector<ContractManagerRow>& rows() const { return rows_; }
    bool allOpened() const { return allOpened_; }

    // Folds or unfolds the exchange of row `row` (nothing for a detail row or a row past the
    // end). Opening every exchange one by one sets allOpened; folding never clears it.
    void toggleFold(std::size_t row);
    // allOpened flips: now true, every closed exchange opens (open ones stay as they are); now
    // false, every exchange folds.
    void toggleAllFolds();
    // Checks node `index` of the detail row instead of the checked one; false (nothing changed)
    // when it is the checked one or out of range.
    bool selectCommodity(ExchangeExpansionState& state, std::size_t index);

    // Asks the server to add the leaf to the watchlist or take it out; its mark changes when the
    // server accepted. A tap while the leaf's request is in flight is ignored.
    void toggleContract(const std::shared_ptr<ManagedContractModel>& leaf);
    bool isPending(const ManagedContractModel& leaf) const { return pending_.contains(&leaf); }

    // The text of a leaf's cell: the commodity name and "主连" for a main series, else the
    // contract's name.
    static std::string leafTitle(const ManagedContractModel& leaf);

private:
    std::vector<ContractManagerRow> rows_;
    ChangeWatchlist change_;
    bool allOpened_ = false;
    std::unordered_set<const ManagedContractModel*> pending_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fc::chartsettings
