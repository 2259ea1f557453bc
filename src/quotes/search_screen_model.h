#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/db.h"
#include "quotes/watchlist_change.h"
#include "store/search_data_provider.h"

namespace fc {

// The contract search without its widgets: the query and the two filters, the contracts that
// match, the exchange name of each, and the star of a row, which changes only once the server
// accepted. The text is matched in memory and never reaches a query.
class AppEvents;
class EnvState;

class SearchScreenModel {
public:
    using WatchlistCall =
        std::function<void(const ContractSearchModel& row, bool add, WatchlistChangeDone done)>;
    using Rows = std::vector<std::shared_ptr<ContractSearchModel>>;

    // The watchlist changes go to the server by default; `env` tells whether someone is logged
    // in and `events` carries the watchlist's reload. Nothing is read before `start`.
    SearchScreenModel(DB& db, const EnvState& env, AppEvents& events);

    WatchlistCall watchlistCall;

    // Reads the exchanges' names and shows every contract.
    void start();

    // Searches `text` (words split at spaces, each found in the name, code or initials) among the
    // main contracts only (`mainOnly`) and the watchlist only (`watchlistOnly`), as asked.
    void search(const std::string& text, bool mainOnly, bool watchlistOnly);
    const std::string& query() const { return query_; }
    bool mainOnly() const { return mainOnly_; }
    bool watchlistOnly() const { return watchlistOnly_; }
    const Rows& results() const { return provider_.filteredContracts(); }
    std::shared_ptr<ContractSearchModel> rowAt(int row) const;
    // The name of the row's exchange, its id when the exchange is not stored.
    std::string exchangeName(const ContractSearchModel& row) const;
    SearchDataProvidor& provider() { return provider_; }

    // The star of `row`: asks the server to add the contract to the watchlist or remove it. The
    // row's star follows once the server accepted, and the quote list is told to read the
    // watchlist again either way. `done` gets the row when its star changed and the text to
    // show, if any; it runs even when this model is gone. Nothing is asked for an unknown row,
    // nor while nobody is logged in: the login comes first.
    using StarDone = std::function<void(std::shared_ptr<ContractSearchModel> changed,
                                        std::optional<std::string> message)>;
    enum class Star { asked, needsLogin, noRow };
    Star toggleStar(int row, StarDone done);

private:
    DB& db_;
    const EnvState& env_;
    AppEvents& events_;
    SearchDataProvidor provider_;
    std::map<std::string, std::string> exchangeNames_;
    std::string query_;
    bool mainOnly_ = false;
    bool watchlistOnly_ = false;
};

}  // namespace fc
