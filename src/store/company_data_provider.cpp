/*
 * Splits the configured brokers into production and test lists and groups one of them by initial
 * for display. loadCompanies refills all three lists before it emits a signal, so a listener
 * already finds the new content in the accessors.
 */
#include "store/company_data_provider.h"

#include <algorithm>

#include "model/env.h"

namespace fc {

namespace {

// The first character of a UTF-8 text.
std::string firstCharacter(const std::string& text) {
    if (text.empty()) return {};
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte gives the length of the sequence: 0x41 is below 0x80 and gives 1, 0xE4 is
    // below 0xF0 and gives 3. The minimum covers a text that ends inside a sequence.
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return text.substr(0, std::min(length, text.size()));
}

}  // namespace

void CompanyDataProvider::loadCompanies(std::optional<bool> isSimulate) {
    all_.clear();
    for (const auto& config : Env::configList()) all_.push_back(CompanyModel::fromConfig(config));
    production_.clear();
    test_.clear();
    for (const auto& company : all_) (company.isSimulate ? test_ : production_).push_back(company);

    if (!isSimulate) {
        allCompaniesUpdated.emit(all_);
    } else {
        groupedCompaniesUpdated.emit(groupByInitial(*isSimulate ? test_ : production_),
                                     *isSimulate);
    }
}

std::vector<CompanyGroup> CompanyDataProvider::groupByInitial(
    const std::vector<CompanyModel>& companies) {
    // The pointers refer to elements of the caller's list and are used only during this call; the
    // groups receive copies.
    std::vector<std::pair<std::string, const CompanyModel*>> keyed;
    std::vector<const CompanyModel*> unlettered;
    for (const auto& company : companies) {
        const auto& pinyin = company.pinyin();
        if (pinyin.empty()) {
            unlettered.push_back(&company);
        } else {
            keyed.emplace_back(firstCharacter(pinyin), &company);
        }
    }
    // UTF-8 byte order is code-point order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CompanyGroup> groups;
    for (const auto& [initial, company] : keyed) {
        // Sorting put equal initials side by side, so comparing with the last group is enough: b,
        // a, b becomes a with one broker and b with two.
        if (groups.empty() || groups.back().initial != initial) groups.push_back({initial, {}});
        groups.back().items.push_back(*company);
    }
    // A name without a reading stays choosable, in a last group of its own.
    if (!unlettered.empty()) {
        groups.push_back({std::string(kUnletteredInitial), {}});
        for (const auto* company : unlettered) groups.back().items.push_back(*company);
    }
    return groups;
}

}  // namespace fc
