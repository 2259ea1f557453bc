/*
 * Runs the contract search and the star of its rows against in-memory state and the database. Each
 * search stores its query and filters and hands them to the provider, whose filtered list is what
 * row indexes refer to. A star tap resolves the index to a shared row, goes out through a
 * replaceable call, and comes back in an answer that updates that same row.
 */
#include "quotes/search_screen_model.h"

#include "base/app_events.h"
#include "model/contract_cell_model.h"
#include "model/env.h"
#include "model/exchange_model.h"

namespace fc {

SearchScreenModel::SearchScreenModel(DB& db, const EnvState& env, AppEvents& events)
    : db_(db), env_(env), events_(events), provider_(db) {
    watchlistCall = [&db](const ContractSearchModel& row, bool add, WatchlistChangeDone done) {
        changeWatchlist(ContractCellModel(row.contract, row.isMainSeriel), add, std::move(done),
                        db);
    };
}

void SearchScreenModel::start() {
    exchangeNames_.clear();
    // With duplicate ids the first name read stays, because emplace does not overwrite.
    for (const auto& exchange : ExchangeModel::all(db_))
        exchangeNames_.emplace(exchange->exchangeId, exchange->exchangeName);
    search({}, false, false);
}

void SearchScreenModel::search(const std::string& text, bool mainOnly, bool watchlistOnly) {
    query_ = text;
    mainOnly_ = mainOnly;
    watchlistOnly_ = watchlistOnly;
    provider_.filter(text, mainOnly, watchlistOnly);
}

std::shared_ptr<ContractSearchModel> SearchScreenModel::rowAt(int row) const {
    const auto& rows = results();
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return nullptr;
    return rows[static_cast<std::size_t>(row)];
}

std::string SearchScreenModel::exchangeName(const ContractSearchModel& row) const {
    auto found = exchangeNames_.find(row.contract->exchangeId);
    return found == exchangeNames_.end() ? row.contract->exchangeId : found->second;
}

SearchScreenModel::Star SearchScreenModel::toggleStar(int index, StarDone done) {
    auto row = rowAt(index);
    // A cleared call is answered like an unknown row, so an empty function is never invoked.
    if (!row || !watchlistCall) return Star::noRow;
    if (!env_.isLoggedIn()) return Star::needsLogin;
    const bool wanted = !row->state;
    // The answer holds the row itself, not its index, since a search may reorder the results
    // meanwhile. It captures the events by reference and not this model, so the events must
    // outlive the request.
    watchlistCall(
        *row, wanted,
        [row, wanted, done = std::move(done), &events = events_](Result<std::string> answer) {
            std::shared_ptr<ContractSearchModel> changed;
            if (answer) {
                row->state = wanted;
                changed = row;
            }
            const std::string& text = answer ? *answer : answer.error().message;
            std::optional<std::string> message;
            if (!text.empty()) message = text;
            if (done) done(std::move(changed), std::move(message));
            events.reloadWatchlist.emit();
        });
    return Star::asked;
}

}  // namespace fc
