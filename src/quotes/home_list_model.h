#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/db.h"
#include "model/contract_cell_model.h"
#include "model/exchange_model.h"
#include "model/quote.h"
#include "model/watchlist_model.h"
#include "quotes/watchlist_change.h"

namespace platform {
class MainLoop;
}  // namespace platform

namespace fc {

class ContractsDataProvider;

using ContractRows = std::vector<std::shared_ptr<ContractCellModel>>;
// Hands the watchlist's rows over on the main loop (none when it could not be read).
using WatchlistRowsCompletion = std::function<void(ContractRows rows)>;

// The rows of watchlist entries, in their order: the contract of each entry (or the main series of
// its product) that the code table holds; an entry whose contract is gone has none.
ContractRows watchlistRows(const std::vector<WatchlistModel>& entries, DB& db);

// The home list without its widgets: the chosen entry and its title, the rows in display order,
// the product labels, the rows on screen with the codes they subscribe, and the quotes parked
// for them until the next repaint. The screen shows what this holds and tells it what the
// person did; the watchlist is read and changed through the operations below, which tests
// replace.
class EnvState;

class HomeListModel : public std::enable_shared_from_this<HomeListModel> {
public:
    using Labels = std::vector<std::pair<std::string, std::string>>;  // (product name, code)
    using WatchlistLoader = std::function<void(WatchlistRowsCompletion)>;
    using WatchlistCall =
        std::function<void(const ContractCellModel& row, bool add, WatchlistChangeDone done)>;

    // The operations by default: the server's watchlist (none while nobody is logged in, as
    // `env` tells) and its changes. The code table's updates run on `loop`.
    static std::shared_ptr<HomeListModel> make(DB& db, platform::MainLoop& loop,
                                               const EnvState& env);
    HomeListModel(DB& db, platform::MainLoop& loop, const EnvState& env);

    WatchlistLoader watchlistLoader;
    WatchlistCall watchlistCall;
    // Told each time the rows are replaced as a whole: a new entry, the watchlist's answer.
    std::function<void()> rowsReplaced;

    const std::shared_ptr<const ExchangeModel>& currentExchange() const { return current_; }
    bool showsWatchlist() const;
    // The entry's name, or its code when it has none.
    const std::string& title() const { return title_; }
    const ContractRows& rows() const { return rows_; }
    std::shared_ptr<ContractCellModel> rowAt(int row) const;
    const Labels& labels() const { return labels_; }
    // The label texts, in order.
    std::vector<std::string> labelNames() const;
    // The first row of the product of label `index`; none for an unknown label.
    std::optional<int> firstRowOfLabel(int index) const;
    ContractsDataProvider& contracts() { return *contracts_; }

    // Shows `entry`: the rows of an exchange (grouped by product, each group under its main
    // series), of the main contracts or the main series come at once; the watchlist's are asked
    // for and come with the answer, unless another entry was chosen meanwhile.
    void select(std::shared_ptr<const ExchangeModel> entry);
    // The entry after (next) or before `current` among `entries`, wrapping around; none when
    // `current` is not among them.
    static std::shared_ptr<const ExchangeModel> neighbourEntry(
        const std::vector<std::shared_ptr<const ExchangeModel>>& entries,
        const std::shared_ptr<const ExchangeModel>& current, bool next);

    // Asks the server to add the row to the watchlist or remove it. When a removal is accepted
    // while the watchlist is shown, the row leaves the list (its index goes to `done`) and the
    // labels follow the runs of products left. `done` also gets the text to show, if any.
    using ChangeDone =
        std::function<void(std::optional<int> removedRow, std::optional<std::string> message)>;
    void changeWatchlist(const std::shared_ptr<ContractCellModel>& row, bool add, ChangeDone done);

    // The subscriptions at the hub that a change of the rows on screen calls for: codes that no
    // visible row shows any more, and codes that came on screen.
    struct Subscriptions {
        std::vector<std::string> gone, added;
    };
    // The rows on screen now (row → code); each code counts its visible rows.
    Subscriptions setVisibleRows(std::map<int, std::string> rows);
    // Forgets the rows on screen; true when some code was subscribed.
    bool forgetVisibleRows();
    // The subscribed codes, with the number of visible rows showing each.
    const std::map<std::string, int>& subscribedCodes() const { return codeCounts_; }

    // Keeps the latest quote of its code until the next repaint.
    void parkQuote(const RspQuote& quote);
    std::size_t parkedQuotes() const { return quotes_.size(); }
    // Gives the visible rows their parked quotes and returns those rows. A main-series row leaves
    // the quote parked for its main contract's row further down.
    std::vector<int> applyParkedQuotes();

private:
    void setRows(ContractRows rows);
    ContractRows rowsOfExchange(const std::shared_ptr<const ExchangeModel>& entry) const;

    DB& db_;
    std::shared_ptr<ContractsDataProvider> contracts_;
    std::shared_ptr<const ExchangeModel> current_;
    std::string title_;
    ContractRows rows_;
    Labels labels_;
    std::uint64_t selection_ = 0;             // counts entry choices, to drop stale answers
    std::map<int, std::string> visibleRows_;  // row → code, the rows on screen
    std::map<std::string, int> codeCounts_;   // code → visible rows showing it
    std::unordered_map<std::string, RspQuote> quotes_;
};

}  // namespace fc
