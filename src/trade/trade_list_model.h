#pragma once

// The state of one trade list (positions, pending orders, orders or deals), free of Qt: the rows
// it mirrors from the position provider, the inline menu row under a tapped record, the totals
// row, the texts of every row and the floating profit of the positions, which follows the
// latest prices. Main loop only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/block_list.h"
#include "model/contract_cell_model.h"
#include "model/contract_model.h"
#include "model/list_edits.h"
#include "model/list_row.h"
#include "model/row_menu.h"
#include "model/running_total.h"
#include "trade/trade_list_columns.h"
#include "trade/trade_list_rows.h"

namespace fc {

class DataCache;
class LiveFigure;
class DB;
class PositionDetailsProvider;

// What a list asks of the screen that hosts it (the trade tab).
class TradeListHost {
public:
    virtual ~TradeListHost() = default;
    // The contract the host trades (with its latest quote), or none.
    virtual std::shared_ptr<ContractCellModel> currentContract() const = 0;
    // A position row was tapped; `contract` is its contract when it is not the current one.
    virtual void selectPosition(std::shared_ptr<const ContractModel> contract,
                                const std::shared_ptr<RspPosition>& position) = 0;
    // An order of another contract was tapped: the host trades that contract from now on.
    virtual void setContract(std::shared_ptr<ContractCellModel> contract, bool refreshPosition) = 0;
};

// Where a list's rows come from.
struct TradeListSources {
    PositionDetailsProvider& provider;
    DataCache& quotes;
    DB& db;
    // The figures the rows follow: the records (the trade link) and a position's price and
    // floating profit, worked from its contract's quote too. Without them the cache tells the
    // quotes and the trade link counts as live.
    const LiveFigure* records = nullptr;
    const LiveFigure* prices = nullptr;
};

// Where a list tells its view how its rows change on a push: each change of the rows runs inside
// the view's matching notification.
class TradeRowSteps {
public:
    virtual ~TradeRowSteps() = default;
    virtual void insertRows(std::size_t row, std::size_t count,
                            const std::function<void()>& change) = 0;
    virtual void removeRows(std::size_t row, std::size_t count,
                            const std::function<void()>& change) = 0;
    // The texts of rows [`first`, `last`] changed.
    virtual void rowsChanged(std::size_t first, std::size_t last) = 0;
};

class TradeListModel {
public:
    TradeListModel(TradeListType type, RecordShowStyle style, TradeListSources sources);

    TradeListType type() const { return type_; }
    RecordShowStyle showStyle() const { return style_; }
    // Takes effect with the next load.
    void setShowStyle(RecordShowStyle style) { style_ = style; }
    std::size_t columnCount() const { return titles().size(); }
    std::vector<std::string> titles() const { return tradeListTitles(style_, type_); }

    std::weak_ptr<TradeListHost> host;

    // Reloads the rows from the provider (the list of this type in the current style) and
    // builds the totals row. An open menu stays open under its record (the same position, or
    // the same order) while that record shows and still offers a menu; otherwise it closes. For
    // positions, the quote codes the list now needs and those it no longer needs are in
    // `subscription()`.
    void load();
    struct CodeChange {
        std::vector<std::string> added;
        std::vector<std::string> removed;
    };
    const CodeChange& subscription() const { return codeChange_; }

    // Takes the provider's list after a pushed change. The records that are still those the
    // list holds, from the front and from the back (the provider replaces a record that
    // changes), keep their rows and texts; the rows of the records between are rewritten in
    // place, inserted or removed, each told to `steps`, and the totals row is told too. An open
    // menu stays under its record while that shows and still offers a menu: the answer is true
    // when it was opened again under its record's new row (the screen puts its buttons there).
    // For positions, `subscription()` holds the codes the push brought and let go.
    bool update(TradeRowSteps& steps);

    // How many rows' texts were made: each once, when first shown, and again after its record
    // changed.
    std::size_t cellsMade() const { return cellsMade_; }

    // The rows: records, at most one menu row (under the selected record) and the totals row
    // last (positions and deals).
    std::size_t rowCount() const;
    ListRowKind rowKind(std::size_t row) const;
    std::optional<std::size_t> selectedRow() const { return menu_.record(); }
    std::optional<std::size_t> menuRow() const;
    // The texts of a record or totals row (none for a menu row).
    const TradeCells& cells(std::size_t row);

    // The record of a row (null when the row holds none of that kind). A menu row's record is
    // the one above it.
    std::shared_ptr<RspPosition> positionAt(std::size_t row) const;
    std::shared_ptr<RspOrder> orderAt(std::size_t row) const;
    const RspDeal* dealAt(std::size_t row) const;
    // The position records (no menu or totals row), as the host searches them.
    const BlockList<std::shared_ptr<RspPosition>>& positions() const { return positions_; }
    std::size_t recordCount() const;

    // A latest price of a contract. True when it is new for the code and the list has rows: the
    // floating profit wants a refresh.
    bool takePrice(const std::string& code, double lastPrice);
    // True while prices wait for the next refresh (also right after a load, when the fresh rows
    // take the newest prices known).
    bool hasPendingPrices() const { return !pendingPrices_.empty(); }
    // The held contracts whose quotes are not live (the market connection was lost and no fresh
    // quote of theirs came since): their rows show the price and the floating profit, and the
    // totals row its floating profit, in the not-live colour.
    std::vector<std::string> notLiveCodes() const;
    bool isLive(const std::string& code) const;
    // Whether the records are live: while the trade link is lost every row of every list shows
    // all its figures in the not-live colour.
    bool tradeLive() const;
    // The figures the rows follow from now on (see TradeListSources); they outlive the model's
    // use of them.
    void followFigures(const LiveFigure* records, const LiveFigure* prices) {
        sources_.records = records;
        sources_.prices = prices;
    }

    // Writes the prices taken since the last refresh into the positions (and, for summary rows,
    // into the provider's single records of that contract and side), recomputes their floating
    // profit and the total. The rows whose texts changed (the totals row among them).
    std::vector<std::size_t> refreshFloatingProfit();

    // A tap on a row: the host follows the tapped record; the answer says how the menu moves.
    enum class MenuChange { none, open, close, move };
    MenuChange tap(std::size_t row);
    // The menu row goes away / opens under `row`.
    void closeMenu();
    void openMenuBelow(std::size_t row);

    // The floating profit of one position at its `lastPrice` (nothing without one): in the
    // contract's currency and, at the record's exchange rate, in the base currency.
    static void calculateFloatingProfit(RspPosition& position);

private:
    std::optional<std::size_t> recordIndex(std::size_t row) const;
    // What tells a record from the others across reloads; none for a deal.
    std::optional<std::string> recordKey(std::size_t record) const;
    std::optional<std::string> keyOf(const std::shared_ptr<RspPosition>& position) const;
    std::optional<std::string> keyOf(const std::shared_ptr<RspOrder>& order) const;
    std::optional<std::string> keyOf(const RspDeal&) const { return std::nullopt; }
    // `held` becomes `now`, the rows of the records that changed told to `steps`. `edits` are the
    // provider's changes of `now` (none for the summary rows): the span they name since the list
    // last took it is all that is compared.
    template <class Record, class Rows>
    bool updateRecords(BlockList<Record>& held, const Rows& now, const ListEdits* edits,
                       TradeRowSteps& steps);
    // The provider's changes of the list this one mirrors, when it keeps them.
    const ListEdits* providerEdits() const;
    // The sums of the totals row: worked afresh from every record, or changed by one record.
    void recountTotals();
    void countIn(std::size_t record);
    void countOut(std::size_t record);
    void writeTotals();
    // The bookkeeping of the positions that left (`gone`) and came (`came`) on a push.
    void positionsPushed(const std::vector<std::shared_ptr<RspPosition>>& gone,
                         const std::vector<std::shared_ptr<RspPosition>>& came);
    // The provider's single records of a summary row.
    std::vector<std::shared_ptr<RspPosition>> groupOf(const RspPosition& summary) const;
    // Whether a tap on the record opens its menu.
    bool opensMenu(std::size_t record);
    bool contractMissing(const std::string& code);
    std::optional<std::int64_t> commodityPrecisions(const std::string& productId,
                                                    const std::string& exchangeId);
    void loadPositions();
    void buildGroups();
    TradeCells makeCells(std::size_t record);
    TradeCells totalCells();
    // `cells` with the price and floating profit (all: every column) in the not-live colour.
    const TradeCells& notLive(const TradeCells& cells, bool all = false);

    TradeListType type_;
    RecordShowStyle style_;
    TradeListSources sources_;

    // The records shown, in blocks: a record that comes or goes moves the rows of one block.
    BlockList<std::shared_ptr<RspPosition>> positions_;
    BlockList<std::shared_ptr<RspOrder>> orders_;
    BlockList<RspDeal> deals_;
    RspPosition positionTotal_;
    RspDeal dealTotal_;
    // The sums behind the totals row, and the floating profit each position row added to its
    // sum (the list rewrites a position's floating profit in place).
    RunningVolume volumeSum_;
    RunningSum marginSum_, gainSum_, profitSum_, feeSum_;
    BlockList<Decimal> countedGain_;
    // The provider's changes of the list this one last took whole, and its revision when this
    // one last took it.
    const ListEdits* takenEdits_ = nullptr;
    std::uint64_t takenRevision_ = 0;
    RowMenu menu_;

    BlockList<std::optional<TradeCells>> cellCache_;
    std::optional<TradeCells> totalCache_;
    TradeCells notLiveCells_;  // the row last shown as not live

    // Looked up once per load.
    std::unordered_map<std::string, bool> missing_;
    std::unordered_map<std::string, std::optional<std::int64_t>> precisions_;
    // Summary rows: the provider's single records of the same contract and side.
    BlockList<std::vector<std::shared_ptr<RspPosition>>> groups_;

    std::set<std::string> heldCodes_;
    std::unordered_map<std::string, std::size_t> heldCounts_;  // positions per held code
    std::size_t cellsMade_ = 0;
    CodeChange codeChange_;
    // The newest price of every held code, the prices not yet written into the rows, and the
    // price last taken per code (an unchanged price is taken once).
    std::unordered_map<std::string, double> knownPrices_;
    std::unordered_map<std::string, double> pendingPrices_;
};

}  // namespace fc
