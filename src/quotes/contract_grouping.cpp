/*
 * Sorts contracts into per-product groups and derives the product labels for a list of rows, both
 * keyed by product code and keeping the input's order.
 */
#include "quotes/contract_grouping.h"

#include <unordered_map>

namespace fc {

ContractGroups groupContracts(const std::vector<std::shared_ptr<const ContractModel>>& contracts,
                              bool withMainSeries) {
    ContractGroups result;
    std::unordered_map<std::string, std::size_t> groupOf;
    for (const auto& contract : contracts) {
        // The map holds positions, which stay valid when the groups vector grows. Codes A, B, A
        // give A position 0 and B position 1, and the third contract joins group 0.
        auto [it, added] = groupOf.try_emplace(contract->productCode, result.groups.size());
        if (added) result.groups.emplace_back();
        result.groups[it->second].push_back(contract);
        if (withMainSeries && contract->isMain)
            result.mainSeries[contract->productCode] =
                std::make_shared<ContractCellModel>(contract, true);
    }
    return result;
}

std::vector<std::pair<std::string, std::string>> productLabels(
    const std::vector<std::shared_ptr<ContractCellModel>>& rows, bool byRuns) {
    std::vector<std::pair<std::string, std::string>> labels;
    std::vector<std::string> seen;
    for (const auto& row : rows) {
        const auto& c = *row->contract;
        if (byRuns) {
            // Rows A, A, B, A give the labels A, B, A here, and A, B without byRuns.
            if (!labels.empty() && labels.back().second == c.productCode) continue;
        } else if (std::find(seen.begin(), seen.end(), c.productCode) != seen.end()) {
            continue;
        }
        seen.push_back(c.productCode);
        labels.emplace_back(c.productName, c.productCode);
    }
    return labels;
}

}  // namespace fc
