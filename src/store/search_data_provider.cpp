/*
 * Builds the contract list of a search and narrows it. The first call of allContracts reads
 * exchanges, contracts and watchlist membership from the database and keeps the entries; filter
 * then starts again from that full list each time, so a wider search brings back what a narrower
 * one removed. The entries are shared between the full and the filtered list, so the pinyin
 * initials and folded text that one search computes serve the next.
 */
#include "store/search_data_provider.h"

#include <unicode/unistr.h>

#include <algorithm>

#include "intl/text.h"
#include "model/env.h"
#include "model/exchange_model.h"
#include "model/watchlist_model.h"

namespace fc {

namespace {

// Folding can change the length (ß becomes ss), so the result is sized from the folded string.
// Haystack and search words both pass through here, which makes a plain find case-blind.
std::u16string folded(std::string_view text) {
    auto s = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    s.foldCase();
    return std::u16string(s.getBuffer(), static_cast<std::size_t>(s.length()));
}

// Trims spaces and tabs (white space other than line breaks) from both ends.
std::string_view trimmedSpacesAndTabs(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

const std::string& ContractSearchModel::namePinyin() const {
    if (!namePinyin_) namePinyin_ = pinyinInitials(contract->contractName);
    return *namePinyin_;
}

const std::u16string& ContractSearchModel::searchText() const {
    if (!searchText_) {
        // A space never occurs in a word, so no word matches across two properties.
        searchText_ = folded(name()) + u' ' + folded(code()) + u' ' + folded(namePinyin());
    }
    return *searchText_;
}

const std::vector<std::shared_ptr<ContractSearchModel>>& SearchDataProvidor::allContracts() {
    if (all_) return *all_;
    all_.emplace();
    // Watchlist membership is read once, while the list is built; a later login or watchlist
    // change does not reach entries already made here.
    const bool loggedIn = Env::userInfo() != nullptr;
    for (const auto& exchange : ExchangeModel::all(db_)) {
        for (const auto& contract :
             ContractModel::query(db::Filter("exchangeId", exchange->exchangeId), db_)) {
            auto entry = std::make_shared<ContractSearchModel>();
            entry->contract = contract;
            entry->state = loggedIn && WatchlistModel::exists(contract->contractId, db_);
            all_->push_back(std::move(entry));
        }
    }
    return *all_;
}

void SearchDataProvidor::filter(const std::optional<std::string>& text, bool mainOnly,
                                bool watchlistOnly) {
    filtered_ = allContracts();
    const auto query = text ? trimmedSpacesAndTabs(*text) : std::string_view();
    if (!query.empty()) {
        std::vector<std::u16string> words;
        std::size_t start = 0;
        while (start <= query.size()) {
            // Without a further space find gives npos, which min turns into the text's end. For
            // "rb  au" (size 6) the steps are 0-2 "rb", 3-3 skipped, 4-6 "au", then start is 7 and
            // the loop ends.
            const auto end = std::min(query.find(' ', start), query.size());
            // Two spaces in a row make an empty word, which would match everything: skipped.
            if (end > start) words.push_back(folded(query.substr(start, end - start)));
            start = end + 1;
        }
        std::erase_if(filtered_, [&](const auto& entry) {
            const auto& haystack = entry->searchText();
            return !std::all_of(words.begin(), words.end(), [&](const std::u16string& w) {
                return haystack.find(w) != std::u16string::npos;
            });
        });
    }
    if (watchlistOnly) std::erase_if(filtered_, [](const auto& e) { return !e->state; });
    if (mainOnly) {
        std::erase_if(filtered_,
                      [](const auto& e) { return !e->contract->isMain || e->isMainSeriel; });
    }
}

}  // namespace fc
