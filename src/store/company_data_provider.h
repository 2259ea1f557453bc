#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "model/app_config.h"

namespace fc {

// The brokers of one initial letter of their names' pinyin.
struct CompanyGroup {
    std::string initial;  // one character
    std::vector<CompanyModel> items;
};

// The broker lists of the broker selection screens, built from the remote configuration
// (Env::configList) and handed over by its signals. Main loop only.
class CompanyDataProvider {
public:
    static constexpr std::string_view kUnletteredInitial = "#";

    // Rebuilds the lists and announces them: every broker (no mode) by allCompaniesUpdated, or
    // the production (false) or test (true) brokers grouped by initial by
    // groupedCompaniesUpdated.
    void loadCompanies(std::optional<bool> isSimulate);

    // "noti-companies-update" with "uik.allCompanies": every broker.
    Signal<const std::vector<CompanyModel>&> allCompaniesUpdated;
    // "noti-companies-update" with "uik.groupingCompanies" and "uik.insType": the brokers of one
    // mode grouped by initial, and the mode (true: test brokers).
    Signal<const std::vector<CompanyGroup>&, bool> groupedCompaniesUpdated;
    // Brokers with a pinyin, sorted stably by its first character (code-point order) and cut
    // into runs of equal first character; then the brokers without one, in their order, under
    // "#".
    static std::vector<CompanyGroup> groupByInitial(const std::vector<CompanyModel>& companies);

    const std::vector<CompanyModel>& companiesOfProduction() const { return production_; }
    const std::vector<CompanyModel>& companiesOfTest() const { return test_; }
    const std::vector<CompanyModel>& allCompanies() const { return all_; }

private:
    std::vector<CompanyModel> production_;
    std::vector<CompanyModel> test_;
    std::vector<CompanyModel> all_;
};

}  // namespace fc
