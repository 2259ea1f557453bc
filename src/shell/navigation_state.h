#pragma once

// What the navigation knows beyond its stack: the contract the detail, chart and trade screens
// show, and the list in which a vertical swipe moves to the previous or next contract. The root
// navigation owns one (ShellEnv::navigation()). Main loop only.

#include <memory>
#include <optional>
#include <vector>

namespace fc {

class ContractCellModel;

class NavigationState {
public:
    using Rows = std::vector<std::shared_ptr<ContractCellModel>>;

    // The contract the detail, chart and trade screens show; the caller that opens the contract
    // detail sets it before the detail is made, and switching contract there replaces it.
    const std::shared_ptr<ContractCellModel>& currentContract() const { return currentContract_; }
    void setCurrentContract(std::shared_ptr<ContractCellModel> contract) {
        currentContract_ = std::move(contract);
    }

    // The list the user came from (the quote list's rows), none before the first one.
    const std::optional<Rows>& groupContracts() const { return groupContracts_; }
    void setGroupContracts(std::optional<Rows> rows) { groupContracts_ = std::move(rows); }

private:
    std::shared_ptr<ContractCellModel> currentContract_;
    std::optional<Rows> groupContracts_;
};

}  // namespace fc
