/*
 * Keeps the state of a quote list in step with the chosen entry. select() fills the rows through
 * setRows(), at once from the contracts provider or later with the answer of watchlistLoader,
 * while changeWatchlist() takes a single row out in place. The caller reports the rows on screen
 * to setVisibleRows(), which turns them into subscription changes. Incoming quotes are parked by
 * code until applyParkedQuotes() moves them into the row models that visibleRows_ points at, so
 * that map has to match the current rows.
 */
#include "quotes/home_list_model.h"

#include <algorithm>

#include "log/log.h"
#include "model/env.h"
#include "net/rest_calls.h"
#include "platform/main_loop.h"
#include "quotes/contract_grouping.h"
#include "store/contracts_data_provider.h"

namespace fc {

ContractRows watchlistRows(const std::vector<WatchlistModel>& entries, DB& db) {
    ContractRows rows;
    for (const auto& entry : entries) {
        auto contract = ContractModel::findForWatchlist(entry, db);
        if (!contract) continue;
        rows.push_back(
            std::make_shared<ContractCellModel>(std::move(contract), entry.isMainConnection == 1));
    }
    return rows;
}

std::shared_ptr<HomeListModel> HomeListModel::make(DB& db, platform::MainLoop& loop,
                                                   const EnvState& env) {
    return std::make_shared<HomeListModel>(db, loop, env);
}

HomeListModel::HomeListModel(DB& db, platform::MainLoop& loop, const EnvState& env)
    : db_(db), contracts_(ContractsDataProvider::create(db, loop)) {
    // Both operations hold `db`, and this one also `env`, by reference, so these have to outlive
    // the model and its pending requests. When nobody is logged in, the completion runs at once,
    // still inside select().
    watchlistLoader = [&db, &env](WatchlistRowsCompletion completion) {
        if (!env.isLoggedIn()) {
            completion({});
            return;
        }
        fetchWatchlist(
            [completion = std::move(completion), &db](Result<std::vector<WatchlistModel>> entries) {
                // A failed query shows an empty list; the table keeps the rows it had.
                completion(entries ? watchlistRows(*entries, db) : ContractRows{});
            },
            db);
    };
    watchlistCall = [&db](const ContractCellModel& row, bool add, WatchlistChangeDone done) {
        // The fc:: prefix reaches the free function; the bare name would find the member
        // changeWatchlist here.
        fc::changeWatchlist(row, add, std::move(done), db);
    };
}

bool HomeListModel::showsWatchlist() const {
    return current_ && current_ == ExchangeModel::watchlist();
}

std::shared_ptr<ContractCellModel> HomeListModel::rowAt(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
    return rows_[static_cast<std::size_t>(row)];
}

std::vector<std::string> HomeListModel::labelNames() const {
    std::vector<std::string> names;
    names.reserve(labels_.size());
    for (const auto& [name, code] : labels_) names.push_back(name);
    return names;
}

std::optional<int> HomeListModel::firstRowOfLabel(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= labels_.size()) return std::nullopt;
    const auto& code = labels_[static_cast<std::size_t>(index)].second;
    for (std::size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row]->contract->productCode == code) return static_cast<int>(row);
    return std::nullopt;
}

void HomeListModel::select(std::shared_ptr<const ExchangeModel> entry) {
    // Counted for a null or repeated entry too. With the watchlist chosen as 1, an exchange as 2
    // and the watchlist again as 3, the answer to 1 finds the watchlist shown, but 1 != 3 and it
    // is dropped.
    ++selection_;
    current_ = std::move(entry);
    if (!current_) return;
    title_ = current_->exchangeName.empty() ? current_->exchangeCode : current_->exchangeName;
    if (!showsWatchlist()) {
        setRows(rowsOfExchange(current_));
        return;
    }
    // Emptied before asking, so that the former entry's rows do not stand under the new title;
    // rowsReplaced therefore runs here and again with the answer.
    setRows({});
    std::weak_ptr<HomeListModel> weak = weak_from_this();
    const auto asked = selection_;
    watchlistLoader([weak, asked](ContractRows rows) {
        auto self = weak.lock();
        // An answer that comes after the user chose another entry is dropped.
        if (!self || self->selection_ != asked || !self->showsWatchlist()) return;
        self->setRows(std::move(rows));
    });
}

ContractRows HomeListModel::rowsOfExchange(
    const std::shared_ptr<const ExchangeModel>& entry) const {
    auto contracts = contracts_->contractsOfExchange(entry);
    ContractRows rows;
    rows.reserve(contracts.size());
    if (entry == ExchangeModel::mainContracts() || entry == ExchangeModel::mainSeries()) {
        const bool series = entry == ExchangeModel::mainSeries();
        for (const auto& c : contracts)
            rows.push_back(std::make_shared<ContractCellModel>(c, series));
        return rows;
    }
    auto grouped = groupContracts(contracts, true);
    for (const auto& group : grouped.groups) {
        // The main series is looked up by the group's first contract, so a group must not be
        // empty. A group of three with a main series gives four rows, the series first.
        auto series = grouped.mainSeries.find(group.front()->productCode);
        if (series != grouped.mainSeries.end()) rows.push_back(series->second);
        for (const auto& c : group) rows.push_back(std::make_shared<ContractCellModel>(c, false));
    }
    return rows;
}

void HomeListModel::setRows(ContractRows rows) {
    rows_ = std::move(rows);
    // The labels are rebuilt before the callback, so a listener reads rows and labels that match.
    // visibleRows_ still describes the former rows until the caller reports the new ones.
    labels_ = productLabels(rows_, false);
    if (rowsReplaced) rowsReplaced();
}

std::shared_ptr<const ExchangeModel> HomeListModel::neighbourEntry(
    const std::vector<std::shared_ptr<const ExchangeModel>>& entries,
    const std::shared_ptr<const ExchangeModel>& current, bool next) {
    auto at = std::find(entries.begin(), entries.end(), current);
    if (at == entries.end()) return nullptr;
    auto index = static_cast<std::size_t>(at - entries.begin());
    // Adding the size before subtracting keeps the unsigned index from wrapping below zero: of 4
    // entries, the one before index 0 is (0 + 4 - 1) % 4 = 3. An empty list has already returned
    // above.
    index = next ? (index + 1) % entries.size() : (index + entries.size() - 1) % entries.size();
    return entries[index];
}

void HomeListModel::changeWatchlist(const std::shared_ptr<ContractCellModel>& row, bool add,
                                    ChangeDone done) {
    if (!row || !watchlistCall) return;
    std::weak_ptr<HomeListModel> weak = weak_from_this();
    watchlistCall(*row, add, [weak, row, add, done = std::move(done)](Result<std::string> answer) {
        std::optional<int> removed;
        auto self = weak.lock();
        if (self && answer && !add && self->showsWatchlist()) {
            // The position is looked up by pointer when the answer comes, as the rows may have
            // changed since the request. Rows reloaded through watchlistRows() are new objects, so
            // then nothing is found and `removed` stays empty.
            auto at = std::find(self->rows_.begin(), self->rows_.end(), row);
            if (at != self->rows_.end()) {
                removed = static_cast<int>(at - self->rows_.begin());
                self->rows_.erase(at);
                self->labels_ = productLabels(self->rows_, true);
            }
        }
        const std::string& text = answer ? *answer : answer.error().message;
        std::optional<std::string> message;
        if (!text.empty()) message = text;
        if (done) done(removed, std::move(message));
    });
}

HomeListModel::Subscriptions HomeListModel::setVisibleRows(std::map<int, std::string> now) {
    Subscriptions change;
    for (const auto& [row, code] : visibleRows_) {
        auto still = now.find(row);
        if (still != now.end() && still->second == code) continue;
        // Rows that left are counted down before new ones are counted up. A code whose sole row
        // moves from 3 to 4 drops to 0 and returns to 1, so it is in both lists, and `gone` has to
        // be handled before `added`.
        if (--codeCounts_[code] == 0) {
            codeCounts_.erase(code);
            change.gone.push_back(code);
            Log::verbose(code + " didEndDisplaying");
        }
    }
    for (const auto& [row, code] : now) {
        auto was = visibleRows_.find(row);
        if (was != visibleRows_.end() && was->second == code) continue;
        if (codeCounts_[code]++ == 0) {
            change.added.push_back(code);
            Log::verbose(code + " willDisplay");
        }
    }
    visibleRows_ = std::move(now);
    return change;
}

bool HomeListModel::forgetVisibleRows() {
    // Read before the clearing. The codes are not returned, so a caller that needs them takes
    // subscribedCodes() first; the next setVisibleRows() reports its codes as added again.
    const bool subscribed = !codeCounts_.empty();
    visibleRows_.clear();
    codeCounts_.clear();
    return subscribed;
}

void HomeListModel::parkQuote(const RspQuote& quote) {
    quotes_.insert_or_assign(quote.cd, quote);
}

std::vector<int> HomeListModel::applyParkedQuotes() {
    std::vector<int> changed;
    if (quotes_.empty()) return changed;
    // The map runs in ascending row order, so a main-series row gets the quote before the
    // contract's row below it, whose visit erases the quote.
    for (const auto& [row, code] : visibleRows_) {
        auto found = quotes_.find(code);
        if (found == quotes_.end()) continue;
        auto model = rowAt(row);
        if (!model) continue;
        model->quote = found->second;
        changed.push_back(row);
        // A main-series row leaves the quote for its main contract's row further down.
        if (!model->isMainSeriel) quotes_.erase(found);
    }
    return changed;
}

}  // namespace fc
