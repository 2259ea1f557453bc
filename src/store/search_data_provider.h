#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/db.h"
#include "model/contract_model.h"

namespace fc {

// One entry of the contract search: a contract of the code table and whether it is in the
// user's watchlist.
struct ContractSearchModel {
    std::shared_ptr<const ContractModel> contract;
    bool isMainSeriel = false;
    bool state = false;  // in the logged-in user's watchlist

    const std::string& name() const { return contract->contractName; }
    const std::string& code() const { return contract->contractCode; }
    // The upper-case pinyin initials of the name; computed once.
    const std::string& namePinyin() const;
    // Name, code and initials case-folded and joined by a separator no word holds (computed once),
    // which the filter searches.
    const std::u16string& searchText() const;

private:
    mutable std::optional<std::string> namePinyin_;
    mutable std::optional<std::u16string> searchText_;
};

// The searchable contract list of one search screen: built once, on first read, from the code
// table (exchange by exchange, in table order) and the watchlist, then filtered by the search
// text and the screen's two switches.
class SearchDataProvidor {
public:
    explicit SearchDataProvidor(DB& db) : db_(db) {}

    const std::vector<std::shared_ptr<ContractSearchModel>>& allContracts();
    // Words of the text (split at spaces, empty ones ignored) must each be found, without
    // regard to case, in the name, the code or the pinyin initials; then the switches.
    void filter(const std::optional<std::string>& text, bool mainOnly, bool watchlistOnly);
    const std::vector<std::shared_ptr<ContractSearchModel>>& filteredContracts() const {
        return filtered_;
    }

private:
    DB& db_;
    std::optional<std::vector<std::shared_ptr<ContractSearchModel>>> all_;
    std::vector<std::shared_ptr<ContractSearchModel>> filtered_;
};

}  // namespace fc
