#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/contract_cell_model.h"
#include "model/contract_model.h"

namespace fc {

// Contracts grouped by product: the groups in the order their product code first occurs, each
// in the given order, and (when asked) a main-series row per product for its main contract (the
// last one when several are marked main).
struct ContractGroups {
    std::vector<std::vector<std::shared_ptr<const ContractModel>>> groups;
    std::map<std::string, std::shared_ptr<ContractCellModel>> mainSeries;
};
ContractGroups groupContracts(const std::vector<std::shared_ptr<const ContractModel>>& contracts,
                              bool withMainSeries);

// The labels of a list of rows: one per product in order of first occurrence (byRuns false), or
// one per run of consecutive rows of one product (byRuns true); (productName, productCode).
std::vector<std::pair<std::string, std::string>> productLabels(
    const std::vector<std::shared_ptr<ContractCellModel>>& rows, bool byRuns);

}  // namespace fc
