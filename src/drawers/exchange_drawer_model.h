#pragma once

// The exchange drawer's state, free of widgets: its two sections (the watchlist, the main
// contracts and the main series, then the exchanges of the code table) and the chosen entry.

#include <cstddef>
#include <memory>
#include <vector>

#include "model/exchange_model.h"

namespace fc {

class ExchangeDrawerModel {
public:
    using Entry = std::shared_ptr<const ExchangeModel>;
    using Section = std::vector<Entry>;

    // Builds the two sections afresh over `exchanges`; gives the entry to choose first: the main
    // series (or the first exchange).
    Entry load(Section exchanges);
    // Lists the main-contracts entry, second, from now on.
    void showMainContractsEntry();

    const std::vector<Section>& sections() const { return sections_; }
    // Every entry, section by section.
    Section entries() const;
    // The entry at an index path; none outside the sections.
    Entry entry(std::size_t section, std::size_t item) const;

    const Entry& current() const { return current_; }
    void setCurrent(Entry entry) { current_ = std::move(entry); }
    // Whether the entry at an index path is drawn as the chosen one: by its exchange code, or as
    // the very entry for those without a code.
    bool isCurrent(std::size_t section, std::size_t item) const;

    bool showMainContracts = true;

private:
    std::vector<Section> sections_;
    Entry current_;
};

}  // namespace fc
