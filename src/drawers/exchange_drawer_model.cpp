/*
 * Builds the drawer's two lists and tells which entry is drawn as chosen. load fills the sections
 * and only proposes a first entry, which becomes current through setCurrent, since load leaves
 * current_ alone. A later load or an inserted entry can shift index paths.
 */
#include "drawers/exchange_drawer_model.h"

#include <algorithm>

namespace fc {

ExchangeDrawerModel::Entry ExchangeDrawerModel::load(Section exchanges) {
    Section pseudo{ExchangeModel::watchlist()};
    if (showMainContracts) pseudo.push_back(ExchangeModel::mainContracts());
    // Taken before the main series is appended, so k is its index: 2 with the main contracts
    // listed, 1 without.
    const std::size_t k = pseudo.size();
    pseudo.push_back(ExchangeModel::mainSeries());
    sections_ = {std::move(pseudo), std::move(exchanges)};
    if (k < sections_[0].size()) return sections_[0][k];
    if (!sections_[1].empty()) return sections_[1].front();
    return nullptr;
}

void ExchangeDrawerModel::showMainContractsEntry() {
    if (showMainContracts) return;
    // Set ahead of the empty check, so a call before load still counts: load then lists the entry
    // itself.
    showMainContracts = true;
    if (sections_.empty()) return;
    auto& pseudo = sections_[0];
    pseudo.insert(pseudo.begin() + std::min<std::ptrdiff_t>(1, std::ssize(pseudo)),
                  ExchangeModel::mainContracts());
}

ExchangeDrawerModel::Section ExchangeDrawerModel::entries() const {
    Section all;
    for (const auto& section : sections_) all.insert(all.end(), section.begin(), section.end());
    return all;
}

ExchangeDrawerModel::Entry ExchangeDrawerModel::entry(std::size_t section, std::size_t item) const {
    if (section >= sections_.size() || item >= sections_[section].size()) return nullptr;
    return sections_[section][item];
}

bool ExchangeDrawerModel::isCurrent(std::size_t section, std::size_t item) const {
    const Entry shown = entry(section, item);
    if (!shown || !current_) return false;
    // Entries without a code (the pseudo entries) are current only as the very object.
    if (shown->exchangeCode.empty()) return current_ == shown;
    // Comparing codes, not pointers, lets a current entry kept from an earlier load still match.
    return current_->exchangeCode == shown->exchangeCode;
}

}  // namespace fc
